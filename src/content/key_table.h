#pragma once

#include <array>
#include <string>

#include "state/enums.h"

namespace fovea {

// What the bank must hold at each place: the question's key, record kind and pair count, and
// the resource path of its image (empty when it has none).
struct KeySlot {
    std::string key;
    std::string record;   // "MultipleChoiceQuestion", ...
    int pairNumber = 0;   // 3, 4 or 5 for pairs questions
    std::string image;
};

using LevelSlots = std::array<KeySlot, 6>;
using CategorySlots = std::array<LevelSlots, 5>;

const std::array<CategorySlots, kCategoryCount>& KeyTable();
const std::string& InstructionFor(const KeySlot& slot);
bool HasEmptyCall(Category c, int level, const std::string& key);

}  // namespace fovea
