#pragma once

#include <string>

#include "platform/object.h"

namespace fovea {

// The favourite button of a question screen: marks or unmarks the question on screen and keeps
// the added/removed notice up until 1.25 s after the last tap.
class MarkFavoriteButton : public Behaviour {
public:
    Object* addedToFavoritesText = nullptr;
    Object* removedFromFavoritesText = nullptr;
    bool timerWorking = false;
    float timerStart = 0;
    float timerEnd = 0;
    float elapsedSecondsToDestructions = 0;

    static constexpr float kNoticeSeconds = 1.25f;

    Object* AddedToFavoritesText() const { return addedToFavoritesText; }
    Object* RemovedFromFavoritesText() const { return removedFromFavoritesText; }

    void MarkUnMarkFavorite();
    void OnFrame(float seconds) override;
    // Marks or unmarks the question called `name` and sets the button's picture and notices
    // (the favourite button on screen, found by its tag).
    static void ToggleFavorite(const std::string& name);
};

// Kept for screens that may want a notice to retire itself; nothing schedules it.
class TimedObjectDestructor : public Behaviour {
public:
    float timeOut = 1.0f;
    bool detachChildren = false;
    Object* addedToFavoritesText = nullptr;
    Object* removedFromFavoritesText = nullptr;

    void onClickMarkFavoriteButton() {}

private:
    void DestroyNow();
};

}  // namespace fovea
