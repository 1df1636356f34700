// From the feedback panel of a level's last question back to the lesson map, and leaving early.
#include "play/level_completion.h"

#include "content/question_pool.h"
#include "play/audio_manager.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "play/screen_ops.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

using namespace screen;

// Undoes the lock that the check put on the answers, then moves on. The unlocking comes before the
// branch, so the buttons are also ready for the next run when this one ends here.
void WrongAnswerContinueButton::OnClickContinueButton() {
    QuestionDisplayer* qd = QuestionDisplayer::QD;
    LevelProgress* lp = LevelProgress::LP;
    switch (qd->questionType) {
        case QuestionType::MultipleChoice:
            for (Button* b : {qd->mcAnswerButton1, qd->mcAnswerButton2, qd->mcAnswerButton3})
                SetInteractable(b, true);
            break;
        case QuestionType::FillTheGap:
            qd->SetFtgButtonsInteractable(true);
            // Clears the placed words so the next sentence starts with empty gaps.
            for (Object* gap : qd->FtgGaps()) SetText(gap, "");
            break;
        case QuestionType::MultipleChoicePhoto:
            for (Button* b : {qd->mcpAnswerButton1, qd->mcpAnswerButton2, qd->mcpAnswerButton3})
                SetInteractable(b, true);
            break;
        // Matched pair tiles are hidden rather than locked, so there is nothing to enable here.
        default:
            break;
    }

    const bool complete = lp->CompletedLevel();
    World::Current().log.Debug(std::string("complete level? ") + (complete ? "True" : "False"));
    if (complete) {
        // Hides all four canvases, whichever kind the last question was.
        Hide(qd->questionsCanvas);
        Hide(qd->FillTheGapCanvas);
        Hide(qd->multipleChoicePhotoCanvas);
        Hide(qd->pairsCanvas);
        Show(LessonCompleteCanvas);
        AudioManager::Play(AudioClipName::LevelComplete);
        Hide(lp->progressBarCanvas);
    } else {
        qd->DisplayNextQuestion();
    }
}

void LevelCompleteContinueButton::OnStart() {
    if (continueButton) continueButton->AddListener([this] { OnClickContinue(); });
}

// The order matters: the level is raised, then saved, then read again by the lesson map through
// onLevelSaved. categoryCompleted is tested last because the raise may just have set it.
void LevelCompleteContinueButton::OnClickContinue() {
    Hide(lessonCompleteCanvas);
    Show(lessonsCanvas);
    QuestionDisplayer* qd = QuestionDisplayer::QD;
    qd->IncreaseLevelResetDisplayedQuestions();
    // The raise has ended any test, so this always writes the category's level.
    GameManager::GM->SavePlayerPrefs();
    if (onLevelSaved) onLevelSaved();
    if (qd->categoryCompleted) CategoryLevelProgress::CLP->CategorCompleted();
}

void QuestionDisplayer::IncreaseLevelResetDisplayedQuestions() {
    // Tests, favourites runs and levels at or above the maximum leave the stored progress alone.
    // Field may return null for a category, in which case nothing is raised.
    GameManager* gm = GameManager::GM;
    if (ToInt(gm->currentLevel) < gm->maxNumberOfLevels && gm->testMode == TestMode::Disabled &&
        gm->currentLevel != Level::favorite) {
        if (int32_t* progress = CategoryLevelProgress::CLP->Field(gm->currentCategory)) {
            *progress += 1;
            // Tested for equality, so the notice is due on the raise that reaches this value and
            // not on one that goes beyond it.
            if (*progress == ToInt(Level::AllLevelsCompleted)) {
                World::Current().log.Info("category completed = true");
                categoryCompleted = true;
            }
        }
    }
    LevelProgress::LP->numberOfDisplayedQuestions = 0;
    // Switched off only after the condition above has read it; done earlier, a finished test would
    // count as a played level and raise the category.
    if (gm->testMode == TestMode::Enabled) gm->testMode = TestMode::Disabled;
}

void ShowCategoryCompletedSoon(Object& timerOwner) {
    World::Current().scheduler.After(timerOwner, 0.6, [] {
        // Looked up when the timer fires, since the displayer may be gone by then. Clearing the
        // flag afterwards keeps the next finished level from announcing the category again.
        QuestionDisplayer* qd = QuestionDisplayer::QD;
        if (!qd) return;
        Show(qd->categoryCompletedCanvas);
        qd->categoryCompleted = false;
    });
}

void XButton::onClick() {
    Hide(multipleChoiceCanvas);
    Hide(fillTheGapCanvas);
    Hide(multipleChoicePhotoCanvas);
    Hide(pairsCanvas);
    Show(lessonsCanvas);

    QuestionPool* qp = QuestionPool::QP;
    // Drops what the abandoned run left undrawn, including questions put back after wrong answers,
    // so none of it reaches the next run.
    qp->availableQuestions.clear();
    qp->testList.clear();  // the favourites list stays: it is rebuilt at the next favourites run

    GameManager* gm = GameManager::GM;
    // Sets the current level back to the category's stored progress, replacing a level such as
    // favorite. If the category is not in the list, the level stays as it is.
    for (Category c : gm->categoryList)
        if (c == gm->currentCategory) gm->currentLevel = LevelForThisCategory(c);
}

// The stored progress number is used directly as the Level value, with no range check.
Level XButton::LevelForThisCategory(Category catName) {
    return static_cast<Level>(CategoryLevelProgress::CLP->CategoryLevelProgressListReturner(ProgressKey(catName)));
}

void XButtonMrec::MakeButtonNonInteractable() { SetInteractable(xButton, false); }

}  // namespace fovea
