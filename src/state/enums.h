/*
 * Fixes the numbers behind the app's selections; Category values index the name table and the
 * progress fields, so renumbering them means reordering both.
 */
#pragma once

#include <cstdint>

namespace fovea {

enum class Category : int32_t {
    Basics = 0,
    Eyelid = 1,
    Lacrimal = 2,
    Orbit = 3,
    Conjunctiva = 4,
    Cornea = 5,
    Episclera = 6,
    Lens = 7,
    Glaucoma = 8,
    Uveitis = 9,
    OcularTumors = 10,
    RetinalVascular = 11,
    AcquiredMacular = 12,
    HereditaryFundus = 13,
    RetinalDetachment = 14,
    Strabismus = 15,
    Neuro = 16,
    Medication = 17,
    Trauma = 18,
};
// Must stay one above the last Category value, as IsCategory and the array sizes rely on it.
constexpr int kCategoryCount = 19;

enum class Level : int32_t {
    one = 1,
    two = 2,
    three = 3,
    four = 4,
    five = 5,
    // Equals 6, the highest progress that GetLevel returns.
    AllLevelsCompleted = 6,
    // Lies outside the 1 to 6 of stored progress.
    favorite = 100,
};

enum class TestMode : int32_t { Enabled = 0, Disabled = 1 };

enum class QuestionType : int32_t { MultipleChoice = 0, FillTheGap = 1, MultipleChoicePhoto = 2, Pairs = 3 };

enum class InternetConnection : int32_t { On = 0, Off = 1 };

inline int32_t ToInt(Category c) { return static_cast<int32_t>(c); }
inline int32_t ToInt(Level l) { return static_cast<int32_t>(l); }
inline bool IsCategory(Category c) { return ToInt(c) >= 0 && ToInt(c) < kCategoryCount; }

}  // namespace fovea
