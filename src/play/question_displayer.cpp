// Run set-up, presentation of each question and the answer highlight images.
#include "play/question_displayer.h"

#include "content/question_pool.h"
#include "platform/singleton.h"
#include "play/level_progress.h"
#include "play/level_sets.h"
#include "play/screen_ops.h"
#include "state/game_manager.h"

namespace fovea {

using namespace screen;

QuestionDisplayer* QuestionDisplayer::QD = nullptr;

QuestionDisplayer::~QuestionDisplayer() { ReleaseSingleton(QD, this); }

void QuestionDisplayer::OnCreate() { RegisterSingleton(QD, this, false); }

namespace {

constexpr const char* kAnswerPlain = "Buttons/Answer";
constexpr const char* kAnswerChosen = "Buttons/AnswerMCHighlighted";
constexpr const char* kChipPlain = "Buttons/CheckAnswer2";
constexpr const char* kChipChosen = "Buttons/CheckAnswer2FTGHighlighted";

// Where the right answer goes among the three slots: 0 = correctAns, 1 = falseAns1, 2 = falseAns2.
constexpr int kAnswerOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}};

// Which answer (1..6) each fill-the-gap label shows, so the labels never come in gap order.
constexpr int kFtgOrder[3][6] = {{2, 4, 6, 1, 3, 5}, {3, 4, 5, 6, 1, 2}, {5, 2, 3, 1, 6, 4}};

// Which record item (1..10) each pairs slot shows, by pair count (3..5) and variant.
constexpr int kPairsOrder[3][3][10] = {
    {{6, 3, 1, 5, 2, 4}, {2, 5, 3, 6, 1, 4}, {4, 1, 2, 5, 6, 3}},
    {{6, 3, 1, 5, 7, 4, 2, 8}, {7, 5, 3, 6, 1, 4, 2, 8}, {4, 8, 2, 5, 6, 3, 7, 1}},
    {{6, 10, 1, 5, 9, 4, 2, 8, 7, 3}, {10, 5, 3, 6, 1, 4, 2, 8, 7, 9}, {4, 9, 2, 5, 6, 10, 8, 1, 7, 3}},
};

// The upper bound of Range must be exclusive: callers use the result minus 1 as an index into
// tables of three rows, so 1, 2 and 3 are the usable values.
int DrawVariant() { return World::Current().random.Range(1, 4); }

}  // namespace

// ---- run set-up ----

void QuestionDisplayer::InitializeQuestionDisplayer() {
    QuestionPool* qp = QuestionPool::QP;
    GameManager* gm = GameManager::GM;
    // The pool outlives a run, so all three lists are emptied before the builders are called;
    // questions of the last run would otherwise mix with the new ones.
    qp->availableQuestions.clear();
    qp->testList.clear();
    qp->favoriteList.clear();

    // The highlight methods compare controls with this pointer, so a choice left from an earlier
    // run would still count as selected.
    selectedAnswer = nullptr;
    reviewRun = false;

    for (int level : LevelSetFor(gm->currentCategory, gm->currentLevel, gm->testMode))
        qp->CallBuilder(gm->currentCategory, level);

    if (gm->testMode == TestMode::Enabled) qp->FillTestList();

    if (gm->currentLevel == Level::favorite) {
        qp->FillFavoritesList();
        // This exit comes before round.Begin, so the round record keeps the previous run's
        // answers, and neither the progress nor a question screen is started.
        if (qp->favoriteList.size() < 1) {
            World::Current().log.Info("You have no questions marked as favorite!");
            Show(lessonsCanvas);
            Show(FavoriteNoAddedQuestionsCanvas);
            return;
        }
    }

    // Test mode is asked first, so a test started at Level::favorite is recorded as a Test and not
    // as Favourites.
    round.Begin(gm->testMode == TestMode::Enabled     ? RunKind::Test
                : gm->currentLevel == Level::favorite ? RunKind::Favourites
                                                      : RunKind::Level);
    // After the favourites list is known: a favourites run steps the bar by 1 / its size.
    LevelProgress::LP->Initialize();

    // ShowFillTheGap writes the six labels but not the gaps, so text left in the gaps by an
    // earlier run is removed here.
    for (Object* gap : FtgGaps()) SetText(gap, "");

    DisplayNextQuestion();
}

void QuestionDisplayer::StartReviewRun(std::vector<QuestionPtr> questions) {
    // An empty list returns before anything is touched, so the pool, the game settings and the
    // round record stay as they were.
    if (questions.empty()) return;
    QuestionPool* qp = QuestionPool::QP;
    GameManager* gm = GameManager::GM;
    qp->availableQuestions.clear();
    qp->testList.clear();
    qp->favoriteList = std::move(questions);
    selectedAnswer = nullptr;
    // Played as a favourites run: it draws from its own list, a miss comes again, and its end
    // raises no level.
    gm->testMode = TestMode::Disabled;
    gm->currentLevel = Level::favorite;
    reviewRun = true;
    // The run plays as favourites but is recorded as Review, the one kind for which
    // RoundRecord::Verdict passes a right first answer to ReviewDeck::ReviewedRight.
    round.Begin(RunKind::Review);
    LevelProgress::LP->Initialize();
    for (Object* gap : FtgGaps()) SetText(gap, "");
    DisplayNextQuestion();
}

// ---- presentation ----

void QuestionDisplayer::DisplayNextQuestion() {
    // Counted before the question is drawn, so the number goes up even when the pool returns
    // nothing.
    LevelProgress::LP->numberOfDisplayedQuestions += 1;
    questionToDisplay = QuestionPool::QP->GetAvailableQuestion();
    if (!questionToDisplay) {
        // No path of a run should get here; if one does (the pool has said so in its error
        // line), the user lands on the lesson map rather than on a screen with nothing to answer.
        ReturnToLessonMap();
        return;
    }
    // This refers into the record that questionToDisplay holds, so that pointer must not be
    // replaced while one of the Show methods below is still reading it.
    const QuestionRecord& record = *questionToDisplay;
    if (auto* mc = std::get_if<MultipleChoiceQuestion>(&record))
        ShowMultipleChoice(*mc);
    else if (auto* ftg = std::get_if<FillTheGapQuestion>(&record))
        ShowFillTheGap(*ftg);
    else if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&record))
        ShowPhoto(*photo);
    else if (auto* pairs = std::get_if<PairsQuestion>(&record))
        ShowPairs(*pairs);
}

// Works from whichever screen is up, because Hide skips an object that is unset or already hidden.
void QuestionDisplayer::ReturnToLessonMap() {
    Hide(questionsCanvas);
    Hide(FillTheGapCanvas);
    Hide(multipleChoicePhotoCanvas);
    Hide(pairsCanvas);
    if (LevelProgress::LP) Hide(LevelProgress::LP->progressBarCanvas);
    Show(lessonsCanvas);
}

// Each question screen has its own favourite button, and the mark is looked up as the one shown
// button with the tag. So the mark is set once the question's own screen is up: set before the
// switch it would land on the previous question's screen (or nowhere, for a run's first question).

QuestionDisplayer::ChoiceScreen QuestionDisplayer::MultipleChoiceScreen() {
    // The button members go in by address, so ShowChoice can store the Button parts it fetches
    // back into them through the struct.
    return {questionsCanvas,
            McAnswers(),
            {&mcAnswerButton1, &mcAnswerButton2, &mcAnswerButton3},
            correctAnswerPanel,
            correctExplanation,
            wrongAnswerPanel,
            explanation,
            "tha prepe na douleuei",
            true};
}

QuestionDisplayer::ChoiceScreen QuestionDisplayer::PhotoScreen() {
    return {multipleChoicePhotoCanvas,
            McpAnswers(),
            {&mcpAnswerButton1, &mcpAnswerButton2, &mcpAnswerButton3},
            mcpCorrectAnswerPanel,
            mcpCorrectExplanation,
            mcpWrongAnswerPanel,
            mcpExplanation,
            "CompletedLevel still False",
            false};
}

void QuestionDisplayer::ShowOnly(Object* screen, std::initializer_list<Object*> panels, const std::string& name) {
    // The requested screen is left out of the hiding, so two questions of the same type in a row
    // don't take it down and bring it up again.
    for (Object* s : {questionsCanvas, FillTheGapCanvas, multipleChoicePhotoCanvas, pairsCanvas})
        if (s != screen) Hide(s);
    Show(screen);
    for (Object* p : panels) Hide(p);
    SetFavoritesSprite(name);
}

// Callers must set questionType first, because the image reset in here picks its controls by it.
// For a photo question that reset has no case and changes nothing.
void QuestionDisplayer::ShowChoice(const ChoiceScreen& s, const std::string& name, const std::string& correctAns,
                                   const std::string& falseAns1, const std::string& falseAns2) {
    ShowOnly(s.canvas, {s.rightPanel, s.wrongPanel}, name);
    for (size_t i = 0; i < 3; ++i) {
        *s.buttons[i] = ButtonOf(s.slots[i]);
        // Whether a button can be pressed carries over from the last question on the same screen,
        // so all three are switched on again.
        SetInteractable(*s.buttons[i], true);
    }
    MCAnswerButtonInitialSpriteSet();
    const std::string* answers[3] = {&correctAns, &falseAns1, &falseAns2};
    const int v = DrawVariant();
    // With v = 3 the row is {1, 2, 0}: slot 1 shows falseAns1, slot 2 falseAns2 and slot 3
    // correctAns.
    for (int i = 0; i < 3; ++i) SetText(s.slots[i], *answers[kAnswerOrder[v - 1][i]]);
}

void QuestionDisplayer::ShowMultipleChoice(const MultipleChoiceQuestion& q) {
    questionType = QuestionType::MultipleChoice;
    SetText(questionInstructionsObject, q.instructions);
    SetText(questionCallObject, q.call);
    ShowChoice(MultipleChoiceScreen(), q.name, q.correctAns, q.falseAns1, q.falseAns2);
}

void QuestionDisplayer::ShowFillTheGap(const FillTheGapQuestion& q) {
    questionType = QuestionType::FillTheGap;
    ShowOnly(FillTheGapCanvas, {correctAnswerPanelFTG, wrongAnswerPanelFTG}, q.name);

    SetImage(ftgImageGO, q.image);
    // The zoom viewer gets the same picture now, so it matches the question if it is opened.
    SetImage(zoomImage, q.image);

    // The parts must be fetched before SetFtgButtonsInteractable, which works on these members and
    // skips those that are null.
    ftgAnswer1button = ButtonOf(ftgAnswer1);
    ftgAnswer2button = ButtonOf(ftgAnswer2);
    ftgAnswer3button = ButtonOf(ftgAnswer3);
    ftgAnswer4button = ButtonOf(ftgAnswer4);
    ftgAnswer5button = ButtonOf(ftgAnswer5);
    ftgAnswer6button = ButtonOf(ftgAnswer6);
    ftgGap1button = ButtonOf(ftgGap1);
    ftgGap2button = ButtonOf(ftgGap2);
    ftgGap3button = ButtonOf(ftgGap3);
    ftgGap4button = ButtonOf(ftgGap4);
    ftgGap5button = ButtonOf(ftgGap5);
    ftgGap6button = ButtonOf(ftgGap6);
    SetFtgButtonsInteractable(true);

    MCAnswerButtonInitialSpriteSet();

    // The fill-the-gap screen shares the instructions label of the multiple-choice screen.
    SetText(questionInstructionsObject, q.instructions);

    const int v = DrawVariant();
    auto labels = FtgAnswers();
    // Each row of the table holds 1 to 6 once, so every answer appears on one label. With v = 2,
    // label 1 shows answer 3 and label 5 shows answer 1.
    for (int i = 0; i < 6; ++i) SetText(labels[i], q.Ans(kFtgOrder[v - 1][i]));
}

void QuestionDisplayer::ShowPhoto(const MultipleChoicePhotoQuestion& q) {
    questionType = QuestionType::MultipleChoicePhoto;
    SetText(mcpQuestionInstructions, q.instructions);
    SetImage(mcpImageGO, q.image);  // the photograph is not for the zoom viewer
    ShowChoice(PhotoScreen(), q.name, q.correctAns, q.falseAns1, q.falseAns2);
}

void QuestionDisplayer::ShowPairs(const PairsQuestion& q) {
    const int p = q.pairNumber;
    questionType = QuestionType::Pairs;
    ShowOnly(pairsCanvas, {pCorrectAnswerPanel}, q.name);

    Button** buttons[10] = {&pair1Button, &pair2Button, &pair3Button, &pair4Button, &pair5Button,
                            &pair6Button, &pair7Button, &pair8Button, &pair9Button, &pair10Button};
    auto slots = Pairs();
    // Slots not in use keep the button parts fetched for an earlier question.
    const int inUse = p == 5 ? 10 : p == 4 ? 8 : 6;
    for (int i = 0; i < inUse; ++i) {
        *buttons[i] = ButtonOf(slots[i]);
        SetInteractable(*buttons[i], true);
    }

    MCAnswerButtonInitialSpriteSet();

    SetText(pQuestionInstructions, q.instructions);
    SetText(pQuestionCall, q.call);

    numberOfPairs = p;

    const int v = DrawVariant();

    // An earlier question with fewer pairs may have hidden the last slots, so all ten come back
    // before the surplus is hidden again below.
    for (Object* slot : slots) Show(slot);

    // Keeps both table indexes in range; for any other pair count the slot texts are not
    // rewritten.
    if (p >= 3 && p <= 5) {
        const int* order = kPairsOrder[p - 3][v - 1];
        // The loop has to stop at 2 * p, because shorter rows are padded with zeros and item
        // numbers start at 1. With p = 4 and v = 1 the row begins 6, 3, 1, so slot 1 shows item 6
        // and slot 2 item 3.
        for (int i = 0; i < 2 * p; ++i) {
            const auto& item = q.Item(order[i]);
            SetText(slots[i], item ? *item : std::string());
        }
    }

    // With three pairs this hides indexes 6 to 9, which are pair7 to pair10; with five it hides
    // none.
    for (int i = 2 * p; i < 10; ++i) Hide(slots[i]);
}

void QuestionDisplayer::SetFavoritesSprite(const std::string& name) {
    World& world = World::Current();
    // The question's name is itself the preference key, and its mere presence is the mark; the
    // stored value is not read.
    const bool marked = world.prefs.HasKey(name);
    Object* button = world.FindWithTag("MarkFavoriteButton");
    SetImage(button, LoadImage(marked ? "UI/FavColor" : "UI/FavNoColor"));
}

void QuestionDisplayer::SetFtgButtonsInteractable(bool value) {
    for (Button* b : {ftgAnswer1button, ftgAnswer2button, ftgAnswer3button, ftgAnswer4button, ftgAnswer5button,
                      ftgAnswer6button, ftgGap1button, ftgGap2button, ftgGap3button, ftgGap4button, ftgGap5button,
                      ftgGap6button})
        SetInteractable(b, value);
}

// ---- highlight images ----

void QuestionDisplayer::AnswerButtonSpriteChanger() {
    // Redraws the highlight from selectedAnswer, so callers change that pointer first. If it
    // points to a control outside the current question type's set, no image changes.
    switch (questionType) {
        case QuestionType::MultipleChoice: {
            auto answers = McAnswers();
            for (Object* chosen : answers) {
                // The null test keeps an unset screen reference from matching an empty
                // selectedAnswer.
                if (!chosen || chosen != selectedAnswer) continue;
                // One pass sets all three images, so the previous choice loses its highlight as
                // the new one gains it.
                for (Object* a : answers) SetImage(a, LoadImage(a == chosen ? kAnswerChosen : kAnswerPlain));
                break;
            }
            if (!selectedAnswer) MCAnswerButtonInitialSpriteSet();
            break;
        }
        case QuestionType::FillTheGap: {
            auto labels = FtgAnswers();
            for (Object* chosen : labels) {
                if (!chosen || chosen != selectedAnswer) continue;
                for (Object* l : labels) SetImage(l, LoadImage(l == chosen ? kChipChosen : kChipPlain));
                break;
            }
            if (!selectedAnswer) MCAnswerButtonInitialSpriteSet();
            break;
        }
        case QuestionType::Pairs: {
            auto items = Pairs();
            for (Object* chosen : items) {
                if (!chosen || chosen != selectedAnswer) continue;
                for (Object* item : items) {
                    // The chosen item is highlighted whether visible or not, while the others turn
                    // plain only if visible; a hidden item keeps the image it had.
                    if (item == chosen)
                        SetImage(item, LoadImage(kChipChosen));
                    else if (item && item->IsVisible())
                        SetImage(item, LoadImage(kChipPlain));
                }
                break;
            }
            if (!selectedAnswer) MCAnswerButtonInitialSpriteSet();
            break;
        }
        // Photo questions end up here, so choosing an answer there changes no image.
        default:
            break;
    }
}

// Takes the highlight off without consulting selectedAnswer. Only a control now wearing the chosen
// image is changed, so one showing any other image keeps it.
void QuestionDisplayer::MCAnswerButtonInitialSpriteSet() {
    switch (questionType) {
        case QuestionType::MultipleChoice:
            for (Object* a : {mcAnswer3, mcAnswer1, mcAnswer2})
                if (Shows(a, kAnswerChosen)) SetImage(a, LoadImage(kAnswerPlain));
            break;
        case QuestionType::FillTheGap:
            for (Object* l : FtgAnswers())
                if (Shows(l, kChipChosen)) SetImage(l, LoadImage(kChipPlain));
            break;
        case QuestionType::Pairs:
            // Goes through all ten slots whatever the pair count, so a highlight on a slot the
            // current question doesn't use is cleared as well.
            for (Object* item : Pairs())
                if (Shows(item, kChipChosen)) SetImage(item, LoadImage(kChipPlain));
            break;
        default:
            break;
    }
}

}  // namespace fovea
