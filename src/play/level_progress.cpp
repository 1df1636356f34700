#include "play/level_progress.h"

#include <algorithm>

#include "content/question_pool.h"
#include "platform/controls.h"
#include "platform/singleton.h"
#include "platform/world.h"
#include "state/game_manager.h"

namespace fovea {

LevelProgress* LevelProgress::LP = nullptr;

LevelProgress::~LevelProgress() { ReleaseSingleton(LP, this); }

void LevelProgress::OnCreate() { RegisterSingleton(LP, this, false); }

void LevelProgress::Initialize() {
    if (progressBarCanvas && !progressBarCanvas->IsShown()) progressBarCanvas->Show();
    Object* bar = World::Current().FindWithTag("ProgressBar");
    slider = bar ? bar->Get<ProgressBar>() : nullptr;
    GameManager* gm = GameManager::GM;
    if (gm->currentLevel == Level::favorite) {
        const auto n = static_cast<int32_t>(QuestionPool::QP->favoriteList.size());
        barProgressIncrement = 1.0f / static_cast<float>(n);
        favoritesRunLength = n;
    } else {
        gm->questionsPerLevel = 6;
        barProgressIncrement = kLevelStep;
        favoritesRunLength = 0;
    }
    stepsThisRun = 0;
    if (slider) slider->SetValue(kStartValue);
}

void LevelProgress::ChangeProgressBar() {
    ++stepsThisRun;
    if (!slider) return;
    float next = slider->Value() + barProgressIncrement;  // single precision, as the bar holds it
    // From 20 favourites on, 0.05 + k/N reaches the top before the N-th answer; keep the bar
    // just short of full until the run really ends, then fill it.
    if (favoritesRunLength > 0)
        next = stepsThisRun >= favoritesRunLength ? 1.0f : std::min(next, 0.99f);
    slider->SetValue(next);
}

bool LevelProgress::CompletedLevel() const {
    if (favoritesRunLength > 0) return stepsThisRun >= favoritesRunLength;
    return slider && slider->Value() == 1.0f;
}

int32_t LevelProgress::TotalNumberOfLevelQuestions() const { return GameManager::GM->questionsPerLevel; }

}  // namespace fovea
