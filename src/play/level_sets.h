#pragma once

#include <vector>

#include "state/enums.h"

namespace fovea {

// The bank levels whose builders fill the pool of a run, in call order. Empty for a level or
// category outside the table.
std::vector<int> LevelSetFor(Category category, Level level, TestMode testMode);

}  // namespace fovea
