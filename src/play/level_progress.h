#pragma once

#include <cstdint>

#include "platform/object.h"

namespace fovea {

class ProgressBar;

// The level's progress bar: one step per right answer; a full bar ends the level.
class LevelProgress : public Behaviour {
public:
    static LevelProgress* LP;
    ~LevelProgress() override;
    void OnCreate() override;

    Object* progressBarCanvas = nullptr;
    int32_t numberOfCorrectAnswers = 0;
    int32_t numberOfDisplayedQuestions = 0;
    ProgressBar* slider = nullptr;
    float barProgressIncrement = 0;

    static constexpr float kStartValue = 0.05f;
    static constexpr float kLevelStep = 0.16666667f;  // nearest float to 1/6

    void Initialize();
    void ChangeProgressBar();
    bool CompletedLevel() const;
    int32_t TotalNumberOfLevelQuestions() const;
    void IncreaseNumberOfCorrectAnswer() { ++numberOfCorrectAnswers; }
    void IncreaseNumberOfDisplayedQuestions() { ++numberOfDisplayedQuestions; }
    void ResetNumberOfDisplayedQuestions() { numberOfDisplayedQuestions = 0; }

private:
    // A favourites run of N questions is over at its N-th right answer. The bar alone cannot
    // tell: it starts at 0.05, so with N >= 20 steps of 1/N it is full one answer early and the
    // last marked question would never be asked. Normal runs and tests go by the bar alone.
    int32_t favoritesRunLength = 0;  // N, or 0 outside a favourites run
    int32_t stepsThisRun = 0;
};

}  // namespace fovea
