#pragma once

#include <cstdint>

#include "platform/object.h"

namespace fovea {

class Text;

// The "Level N" label of one pop-up box, with the notice that replaces it once the category is
// complete.
class LevelTextDisplay : public Behaviour {
public:
    Text* levelText = nullptr;
    Object* allLevelsCompletedText = nullptr;
    Object* startButtonBlockingImage = nullptr;
    int32_t level = 0;

    void CheckLeveLDisplayText();
};

}  // namespace fovea
