#pragma once

#include <functional>

#include "platform/object.h"
#include "state/enums.h"

namespace fovea {

class Button;

// On the continue button of every feedback panel: the next question, or the level-complete
// screen once the bar is full.
class WrongAnswerContinueButton : public Behaviour {
public:
    Object* LessonCompleteCanvas = nullptr;

    void Initialize() {}
    void OnClickContinueButton();
};

// On the level-complete screen: back to the lesson map with the level raised and saved.
class LevelCompleteContinueButton : public Behaviour {
public:
    Button* continueButton = nullptr;
    Object* lessonCompleteCanvas = nullptr;
    Object* lessonsCanvas = nullptr;
    // After the raised level is saved: the lesson map's level circles read it again.
    std::function<void()> onLevelSaved;

    void OnStart() override;
    void OnClickContinue();
};

// Shows the category-completed notice 0.6 s later (the lesson map is back up by then); the
// step a completed category takes, wired to CategoryLevelProgress::CategorCompleted.
void ShowCategoryCompletedSoon(Object& timerOwner);

// The leave button of the question screens: ends a run early, saving nothing.
class XButton : public Behaviour {
public:
    Object* multipleChoiceCanvas = nullptr;
    Object* fillTheGapCanvas = nullptr;
    Object* multipleChoicePhotoCanvas = nullptr;
    Object* pairsCanvas = nullptr;
    Object* lessonsCanvas = nullptr;

    void onClick();
    Level LevelForThisCategory(Category catName);
};

class XButtonMrec : public Behaviour {
public:
    Button* xButton = nullptr;
    void MakeButtonNonInteractable();
};

}  // namespace fovea
