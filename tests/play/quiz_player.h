#pragma once

// Plays the quiz the way a user does: taps on the controls of the screen that is up, which also
// proves the controls are visible, interactable and not covered.

#include <array>
#include <string>
#include <variant>

#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"

namespace fovea::testing {

class QuizPlayer {
public:
    explicit QuizPlayer(World& w) : world(w) {}

    QuestionDisplayer& QD() const { return *QuestionDisplayer::QD; }

    bool Tap(Object* o) { return o && world.Tap(*o) == TapResult::Done; }

    // The shown question screen, or null.
    Object* Screen() const {
        for (Object* s : {QD().questionsCanvas, QD().FillTheGapCanvas, QD().multipleChoicePhotoCanvas, QD().pairsCanvas})
            if (s && s->IsVisible()) return s;
        return nullptr;
    }
    Object* CheckButton() const {
        Object* s = Screen();
        return s ? s->FindDescendant("CheckButton") : nullptr;
    }

    template <class Slots>
    Object* SlotWithText(const Slots& slots, const std::string& text, Object* except = nullptr) const {
        for (Object* o : slots)
            if (o && o != except && o->IsVisible() && TextValue(*o) == text) return o;
        return nullptr;
    }

    // Puts the labels showing targets[n] onto gap n+1, for every gap, then checks.
    bool PlaceAndCheck(const std::array<std::string, 6>& targets) {
        auto gaps = QD().FtgGaps();
        for (int n = 0; n < 6; ++n) {
            if (!Tap(SlotWithText(QD().FtgAnswers(), targets[n]))) return false;
            if (!Tap(gaps[n])) return false;
        }
        return Tap(CheckButton());
    }

    bool AnswerRight() {
        const QuestionRecord& q = *QD().questionToDisplay;
        if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q))
            return Tap(SlotWithText(QD().McAnswers(), mc->correctAns)) && Tap(CheckButton());
        if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q))
            return Tap(SlotWithText(QD().McpAnswers(), photo->correctAns)) && Tap(CheckButton());
        if (auto* ftg = std::get_if<FillTheGapQuestion>(&q))
            return PlaceAndCheck({ftg->ans1, ftg->ans2, ftg->ans3, ftg->ans4, ftg->ans5, ftg->ans6});
        if (auto* pairs = std::get_if<PairsQuestion>(&q)) {
            for (int k = 1; k <= pairs->pairNumber; ++k) {
                Object* first = SlotWithText(QD().Pairs(), *pairs->Item(2 * k - 1));
                Object* second = SlotWithText(QD().Pairs(), *pairs->Item(2 * k), first);
                if (!Tap(first) || !Tap(second)) return false;
            }
            return true;
        }
        return false;
    }

    // A wrong answer for the kinds that have one: a false answer, or two labels on each other's gaps.
    bool AnswerWrong() {
        const QuestionRecord& q = *QD().questionToDisplay;
        if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q))
            return Tap(SlotWithText(QD().McAnswers(), mc->falseAns1)) && Tap(CheckButton());
        if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q))
            return Tap(SlotWithText(QD().McpAnswers(), photo->falseAns2)) && Tap(CheckButton());
        if (auto* ftg = std::get_if<FillTheGapQuestion>(&q))
            return PlaceAndCheck({ftg->ans2, ftg->ans1, ftg->ans3, ftg->ans4, ftg->ans5, ftg->ans6});
        return false;
    }

    // The feedback panel that is up, or null.
    Object* Panel() const {
        for (Object* p : {QD().correctAnswerPanel, QD().wrongAnswerPanel, QD().correctAnswerPanelFTG,
                          QD().wrongAnswerPanelFTG, QD().mcpCorrectAnswerPanel, QD().mcpWrongAnswerPanel,
                          QD().pCorrectAnswerPanel})
            if (p && p->IsVisible()) return p;
        return nullptr;
    }
    bool Continue() {
        Object* p = Panel();
        return p && Tap(p->FindDescendant("ContinueButton"));
    }
    bool LevelCompleteShown() const { return QD().LessonCompleteCanvas && QD().LessonCompleteCanvas->IsVisible(); }
    bool ContinueFromLevelComplete() {
        return LevelCompleteShown() && Tap(QD().LessonCompleteCanvas->FindDescendant("ContinueButton"));
    }

    // Right answers until the level-complete screen; false if it does not come within `limit`.
    bool PlayToLevelComplete(int limit = 200) {
        for (int i = 0; i < limit && !LevelCompleteShown(); ++i)
            if (!AnswerRight() || !Continue()) return false;
        return LevelCompleteShown();
    }

private:
    World& world;
};

}  // namespace fovea::testing
