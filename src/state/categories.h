#pragma once

#include <array>
#include <optional>
#include <string>

#include "state/enums.h"

namespace fovea {

// The names one category goes by. They are not derived from one another: category 1 is the
// enumerator "Eyelid", the map tag "Basics2", the key "Basics2LVL" and the builder stem "Eyelids".
struct CategoryNames {
    Category category;
    const char* enumName;
    const char* tag;
    const char* progressKey;
    const char* builderStem;
    const char* keyPrefix;
};

const std::array<CategoryNames, kCategoryCount>& CategoryTable();
const CategoryNames& NamesOf(Category c);  // c must be one of the 19

// Exact, case-sensitive comparisons of whole strings, trying the table in Category order.
std::optional<Category> CategoryFromTag(const std::string& tag);
std::optional<Category> CategoryFromEnumName(const std::string& name);
std::string CategoryName(Category c);   // enumerator name; "" outside the 19
std::string ProgressKey(Category c);    // "" outside the 19
// The category of a question key: its prefix followed by digits only ("lids12" is Eyelid).
std::optional<Category> CategoryOfQuestionKey(const std::string& key);

}  // namespace fovea
