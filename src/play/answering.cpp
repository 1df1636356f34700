// Choosing and checking answers of the four question kinds.
#include "content/question_pool.h"
#include "play/audio_manager.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "play/screen_ops.h"
#include "state/game_manager.h"

namespace fovea {

using namespace screen;

namespace {
// Looked up on each call: a stored reference would go stale when another world becomes current.
Log& TheLog() { return World::Current().log; }
// Null once ClearSelection has run, so the handlers below read it before they clear it.
Object* Tapped() { return World::Current().currentSelection; }
}  // namespace

// ---- choosing ----

void QuestionDisplayer::OnClickChooseAnswer() {
    // The other question types leave before the sprite refresh; onClickPairButtons handles its own
    // taps and refreshes the sprites itself.
    switch (questionType) {
        case QuestionType::MultipleChoice:
        case QuestionType::MultipleChoicePhoto:
            ChooseMultipleChoice();
            break;
        case QuestionType::FillTheGap:
            ChooseFtgLabel();
            break;
        default:
            return;
    }
    AnswerButtonSpriteChanger();
}

// A second tap on the chosen answer withdraws it; a tap on another moves the choice there.
void QuestionDisplayer::ChooseMultipleChoice() {
    Object* tapped = Tapped();
    if (!selectedAnswer || selectedAnswer != tapped) {
        selectedAnswer = tapped;
    } else {
        selectedAnswer = nullptr;
        World::Current().ClearSelection();
    }
}

// A picked-up label stays in selectedAnswer until a tap on a gap moves its text there. Tapping the
// same label again puts it back down, through the toggle shared with the multiple-choice buttons.
void QuestionDisplayer::ChooseFtgLabel() {
    Object* tapped = Tapped();
    if (TextIn(tapped).empty()) return;  // an emptied label holds nothing to pick up
    ChooseMultipleChoice();
}

// ---- checking ----

void QuestionDisplayer::OnClickCheckAnswer() {
    // questionType picks the checker and get_if confirms that the record really holds that kind;
    // if the two disagree, the tap does nothing. Pairs need no check here, because
    // onClickPairButtons judges them tap by tap.
    if (!questionToDisplay) return;
    const QuestionRecord& record = *questionToDisplay;
    switch (questionType) {
        case QuestionType::MultipleChoice:
            if (auto* q = std::get_if<MultipleChoiceQuestion>(&record)) CheckMultipleChoice(*q);
            break;
        case QuestionType::MultipleChoicePhoto:
            if (auto* q = std::get_if<MultipleChoicePhotoQuestion>(&record)) CheckPhoto(*q);
            break;
        case QuestionType::FillTheGap:
            if (auto* q = std::get_if<FillTheGapQuestion>(&record)) CheckFillTheGap(*q);
            break;
        default:
            break;
    }
}

// A wrong answer sends the question back into the list the run draws from, so it comes again.
void QuestionDisplayer::RequeueQuestion() {
    // A favourites run took its length from this list when LevelProgress was initialised, so the
    // extra entry does not raise the number of right answers needed to finish.
    QuestionPool* qp = QuestionPool::QP;
    if (GameManager::GM->currentLevel == Level::favorite)
        qp->favoriteList.push_back(questionToDisplay);
    else
        qp->addToQuestionLists(questionToDisplay);
}

// Shared verdict for the text and photo kinds; `s` supplies the buttons, panels and explanation
// fields of the screen in use. With nothing chosen it returns before anything is recorded, locked
// or shown.
void QuestionDisplayer::CheckChoice(const ChoiceScreen& s, const std::string& correctAns,
                                    const std::string& text) {
    if (!selectedAnswer) return;
    LevelProgress* lp = LevelProgress::LP;
    // Keeps the answers from being changed while the feedback panel is up;
    // WrongAnswerContinueButton::OnClickContinueButton enables them again.
    auto lock = [&s] {
        for (Button** b : s.buttons) SetInteractable(*b, false);
    };
    // The answer is told by its text, not by its button, so the order of the answers on the screen
    // does not matter. The match is exact, including case and spaces.
    const bool right = TextIn(selectedAnswer) == correctAns;
    round.Checked(questionToDisplay, right, TextIn(selectedAnswer));
    checkedChoice = TextIn(selectedAnswer);
    if (right) {
        TheLog().Info("CORRECT!");
        AudioManager::Play(AudioClipName::CorrectAnswer);
        lp->numberOfCorrectAnswers += 1;
        // Has to run before CompletedLevel, which looks at the progress made so far. In a normal
        // run the bar starts at 0.05 and gains 1/6 per right answer: five give about 0.88, and the
        // sixth takes the sum past 1.
        lp->ChangeProgressBar();
        const bool levelEnds = lp->CompletedLevel();
        if (levelEnds)
            TheLog().Info("You played through the whole level!!!!");
        else
            TheLog().Debug(s.stillPlayingLine);
        lock();
        Show(s.rightPanel);
        SetText(s.rightExplanation, text);
        if (levelEnds) {
            lp->numberOfDisplayedQuestions = 0;
            if (s.choiceStaysAtLevelEnd) return;  // until the next run's set-up
        }
        selectedAnswer = nullptr;
        return;
    }
    TheLog().Info("ARE YOU STUPID? THAT'S WRONG");
    AudioManager::Play(AudioClipName::WrongAnswer);
    // The bar does not move on this path, so a wrong answer cannot end the level; the question has
    // to come round again for the run to reach its end.
    RequeueQuestion();
    lock();
    Show(s.wrongPanel);
    SetText(s.wrongExplanation, text);
    selectedAnswer = nullptr;
}

void QuestionDisplayer::CheckMultipleChoice(const MultipleChoiceQuestion& q) {
    CheckChoice(MultipleChoiceScreen(), q.correctAns, q.explanation);
}

void QuestionDisplayer::CheckPhoto(const MultipleChoicePhotoQuestion& q) {
    CheckChoice(PhotoScreen(), q.correctAns, q.explanation);
}

// ---- fill the gap ----

void QuestionDisplayer::onClickFtgGap() {
    // With a label picked up, its text and the gap's change places: label "went" on a gap showing
    // "go" leaves "went" in the gap and "go" on the label. Without one, the gap gives its text
    // back. The gap's text is copied first because both branches overwrite it.
    Object* gap = Tapped();
    const std::string onGap = TextIn(gap);
    if (selectedAnswer) {
        // Placing on an empty gap empties the label; on a filled gap the two texts change places.
        const std::string picked = TextIn(selectedAnswer);
        SetText(gap, picked);
        SetText(selectedAnswer, onGap);
    } else {
        SetText(gap, "");
        // The text goes to the first empty label, which need not be the one it came from. Tapping
        // an empty gap writes an empty text to an empty label, so nothing visible changes.
        for (Object* label : FtgAnswers()) {
            if (label && TextIn(label).empty()) {
                SetText(label, onGap);
                break;
            }
        }
    }
    World::Current().ClearSelection();
    selectedAnswer = nullptr;
    MCAnswerButtonInitialSpriteSet();
}

// Drops the choice without moving any text.
void QuestionDisplayer::onClickBlankButton() { selectedAnswer = nullptr; }

void QuestionDisplayer::CheckFillTheGap(const FillTheGapQuestion& q) {
    TheLog().Debug(TextIn(ftgGap1));
    // Completeness is read from the labels: placing a text in an empty gap empties its label, so a
    // label that still shows text means a word is waiting to be placed.
    for (Object* label : FtgAnswers()) {
        if (!TextIn(label).empty()) {
            selectedAnswer = nullptr;  // not every label placed yet: no verdict
            return;
        }
    }
    bool right = true;
    auto gaps = FtgGaps();
    // Stops at the first wrong gap. Ans counts from 1 and the array from 0, so Ans(1) is compared
    // with gaps[0].
    for (int n = 1; n <= 6 && right; ++n) right = TextIn(gaps[n - 1]) == q.Ans(n);
    // Collected in a loop of its own because the comparison may stop early, while the round is
    // given all six texts, right or wrong.
    std::array<std::string, 6> placed;
    for (int n = 0; n < 6; ++n) placed[n] = TextIn(gaps[n]);
    round.Checked(questionToDisplay, right, {}, placed);

    if (right) {
        LevelProgress* lp = LevelProgress::LP;
        TheLog().Info("Corect ANSWER!!!!");
        AudioManager::Play(AudioClipName::CorrectAnswer);
        lp->numberOfCorrectAnswers += 1;
        lp->ChangeProgressBar();
        if (lp->CompletedLevel()) {
            TheLog().Info("You played through the whole level!!!!");
            Show(correctAnswerPanelFTG);
            SetFtgButtonsInteractable(false);
            lp->numberOfDisplayedQuestions = 0;
            return;
        }
        SetFtgButtonsInteractable(false);
        Show(correctAnswerPanelFTG);
        selectedAnswer = nullptr;
        return;
    }
    TheLog().Info("That's WRONGGG");
    AudioManager::Play(AudioClipName::WrongAnswer);
    RequeueQuestion();
    SetFtgButtonsInteractable(false);
    Show(wrongAnswerPanelFTG);
    SetText(explanationFTG, q.explanation);
    selectedAnswer = nullptr;
}

// ---- pairs ----

void QuestionDisplayer::onClickPairButtons() {
    // The first tap picks a tile, a second tap on it lets go, and a tap on another tile judges the
    // two at once. There is no separate check step for this kind.
    Object* tapped = Tapped();
    if (!selectedAnswer) {
        selectedAnswer = tapped;
        AnswerButtonSpriteChanger();
        return;
    }
    if (selectedAnswer == tapped) {
        selectedAnswer = nullptr;
        World::Current().ClearSelection();
        MCAnswerButtonInitialSpriteSet();
        AnswerButtonSpriteChanger();
        return;
    }

    // A pair is told by the two texts, never by which slots show them: copies of a text are
    // interchangeable.
    Object* first = selectedAnswer;
    const std::string& s = TextIn(first);
    const std::string& t = TextIn(tapped);
    bool match = false;
    if (auto* q = questionToDisplay ? std::get_if<PairsQuestion>(questionToDisplay.get()) : nullptr) {
        // Partners sit next to each other in the record, counted from 1: k = 1 compares items 1
        // and 2, k = 3 items 5 and 6. Either may be tapped first. A pair with a missing half is
        // skipped and can never match.
        for (int k = 1; k <= q->pairNumber && !match; ++k) {
            const auto& a = q->Item(2 * k - 1);
            const auto& b = q->Item(2 * k);
            if (!a || !b) continue;
            match = (s == *a && t == *b) || (s == *b && t == *a);
        }
    }

    if (!match) {
        // The round's results count every mismatch; the first is the question's miss.
        round.PairsMismatch(questionToDisplay);
        if (onPairsMismatch) onPairsMismatch(first, tapped);
        TheLog().Debug(tapped ? tapped->name : std::string());
        // The second tile becomes the new choice, so after a mismatch one tap on its true partner
        // completes the pair.
        selectedAnswer = tapped;
        AnswerButtonSpriteChanger();
        return;
    }

    Hide(first);
    Hide(tapped);
    // Counts the pairs still on the screen. At zero the whole question earns one step of the bar,
    // however many mismatches came before.
    numberOfPairs -= 1;
    if (numberOfPairs == 0) {
        round.PairsDone(questionToDisplay);
        LevelProgress* lp = LevelProgress::LP;
        TheLog().Info("CORRECTzzzz!");
        AudioManager::Play(AudioClipName::CorrectAnswer);
        lp->numberOfCorrectAnswers += 1;
        lp->ChangeProgressBar();
        Show(pCorrectAnswerPanel);
        if (lp->CompletedLevel()) {
            TheLog().Info("You played through the whole level!!!!");
            lp->numberOfDisplayedQuestions = 0;
            return;
        }
    }
    selectedAnswer = nullptr;
    AnswerButtonSpriteChanger();
}

}  // namespace fovea
