/*
 * Drives the quiz screens by tapping their controls, finding what to tap by comparing the text on
 * a control with the fields of the current question record. The visible screen and the selected
 * item are looked up afresh, so no progress is stored between calls. AnswerStep makes one move,
 * AnswerRight repeats it for a whole question, Continue leaves the feedback panel, and
 * PlayToLevelComplete alternates the last two. QuestionDisplayer::QD must be set before a question
 * is read or answered.
 */
#include "host/quiz_player.h"

#include <variant>

#include "host/keys.h"
#include "platform/controls.h"

namespace fovea {

Object* QuizPlayer::Screen() const {
    // Canvases that are null are skipped. If two were visible, the earlier in this list would win.
    for (Object* s : {QD().questionsCanvas, QD().FillTheGapCanvas, QD().multipleChoicePhotoCanvas, QD().pairsCanvas})
        if (s && s->IsVisible()) return s;
    return nullptr;
}

Object* QuizPlayer::CheckButton() const {
    Object* s = Screen();
    return s ? s->FindDescendant("CheckButton") : nullptr;
}

Object* QuizPlayer::Panel() const {
    // Pairs have only a right-answer panel, which fits AnswerWrong having no wrong answer for
    // them.
    for (Object* p : {QD().correctAnswerPanel, QD().wrongAnswerPanel, QD().correctAnswerPanelFTG,
                      QD().wrongAnswerPanelFTG, QD().mcpCorrectAnswerPanel, QD().mcpWrongAnswerPanel,
                      QD().pCorrectAnswerPanel})
        if (p && p->IsVisible()) return p;
    return nullptr;
}

bool QuizPlayer::Choose(Object* answer) {
    if (!answer) return false;
    // An answer that is already selected goes straight to the check, without a second tap on it.
    if (QD().selectedAnswer != answer && !Tap(answer)) return false;
    return Tap(CheckButton());
}

// Makes one move per call. With gaps 1 and 2 filled and gap 3 empty, it finds the visible label
// reading targets[2], selects it and taps gap 3; the next call goes on from there. A gap counts as
// filled once it shows any text, so a misplaced label stays where it is.
bool QuizPlayer::PlaceStep(const std::array<std::string, 6>& targets) {
    auto gaps = QD().FtgGaps();
    for (size_t n = 0; n < gaps.size(); ++n) {
        if (!gaps[n] || !TextValue(*gaps[n]).empty()) continue;
        Object* label = SlotWithText(QD().FtgAnswers(), targets[n]);
        if (!label) return false;
        if (QD().selectedAnswer != label && !Tap(label)) return false;
        return Tap(gaps[n]);
    }
    return Tap(CheckButton());
}

bool QuizPlayer::AnswerStep() {
    if (!QD().questionToDisplay || !Screen()) return false;
    const QuestionRecord& q = *QD().questionToDisplay;
    // The record's kind and the visible canvas must agree, here and in the branches below;
    // otherwise the step fails without a tap.
    if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q); mc && Screen() == QD().questionsCanvas)
        return Choose(SlotWithText(QD().McAnswers(), mc->correctAns));
    if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q); photo && Screen() == QD().multipleChoicePhotoCanvas)
        return Choose(SlotWithText(QD().McpAnswers(), photo->correctAns));
    if (auto* ftg = std::get_if<FillTheGapQuestion>(&q); ftg && Screen() == QD().FillTheGapCanvas)
        return PlaceStep({ftg->ans1, ftg->ans2, ftg->ans3, ftg->ans4, ftg->ans5, ftg->ans6});
    if (auto* pairs = std::get_if<PairsQuestion>(&q); pairs && Screen() == QD().pairsCanvas) {
        // Matched pairs leave the screen: the first pair whose two items still show.
        for (int k = 1; k <= pairs->pairNumber; ++k) {
            // Items are numbered from 1 with partners side by side, so pair k = 3 is items 5 and
            // 6. The search for b excludes a, which keeps two items with the same text from
            // resolving to one control.
            Object* a = SlotWithText(QD().Pairs(), pairs->Item(2 * k - 1).value_or(""));
            Object* b = SlotWithText(QD().Pairs(), pairs->Item(2 * k).value_or(""), a);
            if (!a || !b) continue;
            Object* selected = QD().selectedAnswer;
            if (selected && selected != a && !Tap(selected)) return false;  // lets go of another item
            if (QD().selectedAnswer != a && !Tap(a)) return false;
            return Tap(b);
        }
    }
    return false;
}

bool QuizPlayer::AnswerRight() {
    if (!QD().questionToDisplay) return false;
    const QuestionRecord& q = *QD().questionToDisplay;
    // The count is fixed before the first tap and assumes a question not yet begun.
    int steps = 1;
    if (std::holds_alternative<FillTheGapQuestion>(q)) steps = 7;  // six labels, then the check
    if (auto* pairs = std::get_if<PairsQuestion>(&q)) steps = pairs->pairNumber;
    for (int i = 0; i < steps; ++i)
        if (!AnswerStep()) return false;
    return true;
}

bool QuizPlayer::AnswerWrong() {
    if (!QD().questionToDisplay) return false;
    const QuestionRecord& q = *QD().questionToDisplay;
    if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q))
        return Choose(SlotWithText(QD().McAnswers(), mc->falseAns1));
    if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q))
        return Choose(SlotWithText(QD().McpAnswers(), photo->falseAns2));
    if (auto* ftg = std::get_if<FillTheGapQuestion>(&q)) {
        // Only gaps 1 and 2 get each other's label. The seven calls below place six labels and
        // then check.
        const std::array<std::string, 6> swapped{ftg->ans2, ftg->ans1, ftg->ans3, ftg->ans4, ftg->ans5, ftg->ans6};
        for (int i = 0; i < 7; ++i)
            if (!PlaceStep(swapped)) return false;
        return true;
    }
    return false;
}

// The continue button is tried even when the step failed, so a feedback panel on which nothing can
// be answered does not hold up play.
void QuizPlayer::PlayWell() {
    AnswerStep();
    Tap(TopmostTappable(world, "ContinueButton"));
}

bool QuizPlayer::Continue() {
    Object* p = Panel();
    return p && Tap(p->FindDescendant("ContinueButton"));
}

bool QuizPlayer::LevelCompleteShown() const {
    return QD().LessonCompleteCanvas && QD().LessonCompleteCanvas->IsVisible();
}

bool QuizPlayer::ContinueFromLevelComplete() {
    return LevelCompleteShown() && Tap(QD().LessonCompleteCanvas->FindDescendant("ContinueButton"));
}

// The limit counts questions, not taps. The final test is needed because the last permitted round
// may be the one that brings up the screen.
bool QuizPlayer::PlayToLevelComplete(int limit) {
    for (int i = 0; i < limit && !LevelCompleteShown(); ++i)
        if (!AnswerRight() || !Continue()) return false;
    return LevelCompleteShown();
}

}  // namespace fovea
