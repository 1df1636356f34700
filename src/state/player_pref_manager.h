#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "state/enums.h"

namespace fovea {

// Everything the app persists goes through here: the progress value of each category and one
// string entry per favourite question.
class PlayerPrefManager {
public:
    PlayerPrefManager() = delete;

    // Stored progress of a category, or 1 when absent. A damaged value outside 1..6 is read as
    // the nearest valid one, with one error line, so that a run can always be set up.
    static int32_t GetLevel(Category c);
    // Stores the category's current field of the progress record; a higher level stored by
    // another copy of the app stays and is taken into the record. False (and the user told)
    // when it could not be stored.
    static bool SetLevel(Category c);

#define FOVEA_LEVEL_OPS(Tag, Cat)                          \
    static int32_t Get##Tag##Level() { return GetLevel(Category::Cat); } \
    static void Set##Tag##Level() { SetLevel(Category::Cat); }
    FOVEA_LEVEL_OPS(Basics, Basics)
    FOVEA_LEVEL_OPS(Basics2, Eyelid)
    FOVEA_LEVEL_OPS(Lacrimal, Lacrimal)
    FOVEA_LEVEL_OPS(Orbit, Orbit)
    FOVEA_LEVEL_OPS(Conjunctiva, Conjunctiva)
    FOVEA_LEVEL_OPS(Cornea, Cornea)
    FOVEA_LEVEL_OPS(Episclera, Episclera)
    FOVEA_LEVEL_OPS(Lens, Lens)
    FOVEA_LEVEL_OPS(Glaucoma, Glaucoma)
    FOVEA_LEVEL_OPS(Uveitis, Uveitis)
    FOVEA_LEVEL_OPS(OcularTumors, OcularTumors)
    FOVEA_LEVEL_OPS(RetinalVascular, RetinalVascular)
    FOVEA_LEVEL_OPS(AcquiredMacular, AcquiredMacular)
    FOVEA_LEVEL_OPS(HereditaryFundus, HereditaryFundus)
    FOVEA_LEVEL_OPS(RetinalDetachment, RetinalDetachment)
    FOVEA_LEVEL_OPS(Strabismus, Strabismus)
    FOVEA_LEVEL_OPS(Neuro, Neuro)
    FOVEA_LEVEL_OPS(Medication, Medication)
    FOVEA_LEVEL_OPS(Trauma, Trauma)
#undef FOVEA_LEVEL_OPS

    static void SaveAllCategoryLevels();
    static void DeleteLevelProgressPrefs();
    static void ShowPlayerPrefs();
    static int32_t GetConsent();

    // Favourite entries: the key is the question's name, the value the name again. False (and
    // the user told) when the store refused the change.
    static bool MarkFavoriteEntry(const std::string& name);
    static bool UnmarkFavoriteEntry(const std::string& name);

    // The user's notice of a write that failed, with the store's reason; wired by the screens.
    static std::function<void(const std::string& message)> onSaveFailed;
    // "Progress could not be saved: <why>." on the notice; the store has logged its line.
    static void ReportSaveFailure();
    // Toggles the entry and sets the favourite button and notices: runs onMarkUnmarkFavorite,
    // which the screens set for the life of their world.
    static void MarkUnmarkFavorite(const std::string& name);
    static inline std::function<void(const std::string& name)> onMarkUnmarkFavorite;
};

}  // namespace fovea
