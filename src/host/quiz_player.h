#pragma once

// Plays the quiz the way a user who knows every answer does: taps on the controls of the screen
// that is up, which also proves they are visible, interactable and not covered. The tests, the
// benchmarks and the stress runner share it.

#include <array>
#include <string>

#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"

namespace fovea {

class QuizPlayer {
public:
    explicit QuizPlayer(World& w) : world(w) {}

    QuestionDisplayer& QD() const { return *QuestionDisplayer::QD; }
    // A user's tap: false when there is nothing to tap or the tap is refused.
    bool Tap(Object* o) { return o && world.Tap(*o) == TapResult::Done; }

    Object* Screen() const;       // the shown question screen, or null
    Object* CheckButton() const;  // the shown screen's
    Object* Panel() const;        // the feedback panel that is up, or null

    template <class Slots>
    Object* SlotWithText(const Slots& slots, const std::string& text, Object* except = nullptr) const {
        for (Object* o : slots)
            if (o && o != except && o->IsVisible() && TextValue(*o) == text) return o;
        return nullptr;
    }

    // One step towards the right answer, from whatever the screen holds: the right choice made
    // and checked, one label put on the next empty gap (or, all placed, the figure checked), or
    // one pair matched. False when no step could be made.
    bool AnswerStep();
    // The whole right answer to the question on screen, checked.
    bool AnswerRight();
    // A wrong answer for the kinds that have one: a false answer, or two labels on each other's gaps.
    bool AnswerWrong();
    // What the stress runner does when it plays well: an answer step, then the continue button on
    // top, if any.
    void PlayWell();

    bool Continue();  // the panel's continue button
    bool LevelCompleteShown() const;
    bool ContinueFromLevelComplete();
    // Right answers until the level-complete screen; false if it does not come within `limit`.
    bool PlayToLevelComplete(int limit = 200);

private:
    // Puts the label showing targets[n] on gap n+1 for the first empty gap, or checks.
    bool PlaceStep(const std::array<std::string, 6>& targets);
    bool Choose(Object* answer);  // selects it (unless it is already) and checks
    World& world;
};

}  // namespace fovea
