#pragma once

#include <string>

#include "platform/object.h"

namespace fovea {

// A category icon on the lesson map: opens its pop-up box and selects the category.
class LessonButton : public Behaviour {
public:
    Object* popupBox = nullptr;
    Object* settingsPanel = nullptr;
    std::string categoryTag;
    std::string categoryTag2;  // the tag of the icon's grandparent, read at start
    Object* startButton = nullptr;

    void SpawnPopUpBox();
    void SetGMCategoryAndLevel();
    void DeactivateStartButtons();
    void DeactivateSettingsPanel();

    void OnStart() override;
};

}  // namespace fovea
