/*
 * Picks between a level number and a completion notice for the category named by the
 * great-grandparent's tag, using the level held by CategoryLevelProgress.
 */
#include "menu/level_text_display.h"

#include <string>

#include "platform/controls.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

void LevelTextDisplay::CheckLeveLDisplayText() {
    Object* greatGrandparent = object().Ancestor(3);
    const std::string tag = greatGrandparent ? greatGrandparent->tag : std::string();
    if (auto category = CategoryFromTag(tag)) {
        const int32_t L = CategoryLevelProgress::CLP->LevelOf(*category);
        // With a maximum of 5, level 4 still shows its number and level 5 brings the notice; the
        // level field then keeps its earlier value.
        if (L > GameManager::GM->maxNumberOfLevels - 1) {
            SetTextOf(object(), "");
            allLevelsCompletedText->Show();
        } else {
            if (allLevelsCompletedText->IsVisible()) allLevelsCompletedText->Hide();
            level = L;
            SetTextOf(object(), "Level " + std::to_string(L));
        }
    }
    if (!allLevelsCompletedText->IsVisible())
        startButtonBlockingImage->Show();
    else
        startButtonBlockingImage->Hide();
}

}  // namespace fovea
