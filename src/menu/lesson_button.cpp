/*
 * Handles a tap on a category icon: toggles its own pop-up box, hides the others and copies the
 * category and its level into GameManager. The start button is shown or hidden from that
 * selection, so the selection must come first.
 */
#include "menu/lesson_button.h"

#include "menu/pop_up_boxes.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

void LessonButton::OnStart() {
    Object* grandparent = object().Ancestor(2);
    categoryTag2 = grandparent ? grandparent->tag : std::string();
}

void LessonButton::SpawnPopUpBox() {
    if (popupBox->IsVisible())
        popupBox->Hide();
    else
        popupBox->Show();
    for (Object* box : PopUpBoxes::Instance->popupboxList)
        if (box != popupBox) box->Hide();
    // Closing the box still selects the category.
    SetGMCategoryAndLevel();
    // Reads currentCategory back from GameManager, so it has to follow the selection above.
    DeactivateStartButtons();
    DeactivateSettingsPanel();
}

void LessonButton::SetGMCategoryAndLevel() {
    auto category = CategoryFromTag(categoryTag2);
    // A tag that names no category leaves the previous category and level selected.
    if (!category) return;
    auto* gm = GameManager::GM;
    gm->currentCategory = *category;
    gm->currentLevel = static_cast<Level>(CategoryLevelProgress::CLP->LevelOf(*category));
}

void LessonButton::DeactivateStartButtons() {
    auto* gm = GameManager::GM;
    if (!IsCategory(gm->currentCategory)) return;
    const int32_t level = CategoryLevelProgress::CLP->LevelOf(gm->currentCategory);
    if (level != gm->maxNumberOfLevels)
        startButton->Show();
    else
        startButton->Hide();
}

void LessonButton::DeactivateSettingsPanel() { settingsPanel->Hide(); }

}  // namespace fovea
