#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <functional>
#include <string>

#include "content/records.h"
#include "platform/object.h"
#include "play/round_record.h"
#include "state/enums.h"

namespace fovea {

class Button;

// The quiz: its four question screens and every control on them, and a run from its first
// question to the last. Screen references are set by the screen set-up; the button parts and
// the run state are set as the run goes.
class QuestionDisplayer : public Behaviour {
public:
    static QuestionDisplayer* QD;
    ~QuestionDisplayer() override;
    void OnCreate() override;

    QuestionType questionType = QuestionType::MultipleChoice;
    Object* questionsCanvas = nullptr;
    Object* FillTheGapCanvas = nullptr;
    Object* multipleChoicePhotoCanvas = nullptr;
    Object* pairsCanvas = nullptr;
    Object* lessonsCanvas = nullptr;
    Object* LessonCompleteCanvas = nullptr;
    QuestionPtr questionToDisplay;
    Object* questionCallObject = nullptr;
    Object* questionInstructionsObject = nullptr;
    Object* mcAnswer1 = nullptr;
    Object* mcAnswer2 = nullptr;
    Object* mcAnswer3 = nullptr;
    Button* mcAnswerButton1 = nullptr;
    Button* mcAnswerButton2 = nullptr;
    Button* mcAnswerButton3 = nullptr;
    Object* explanation = nullptr;
    Object* correctExplanation = nullptr;
    Object* wrongAnswerPanel = nullptr;
    Object* correctAnswerPanel = nullptr;
    Object* wrongAnswerPanelFTG = nullptr;
    Object* correctAnswerPanelFTG = nullptr;
    Object* ftgImageGO = nullptr;
    Object* zoomImage = nullptr;
    Object* ftgAnswer1 = nullptr;
    Object* ftgAnswer2 = nullptr;
    Object* ftgAnswer3 = nullptr;
    Object* ftgAnswer4 = nullptr;
    Object* ftgAnswer5 = nullptr;
    Object* ftgAnswer6 = nullptr;
    Button* ftgAnswer1button = nullptr;
    Button* ftgAnswer2button = nullptr;
    Button* ftgAnswer3button = nullptr;
    Button* ftgAnswer4button = nullptr;
    Button* ftgAnswer5button = nullptr;
    Button* ftgAnswer6button = nullptr;
    Object* ftgGap1 = nullptr;
    Object* ftgGap2 = nullptr;
    Object* ftgGap3 = nullptr;
    Object* ftgGap4 = nullptr;
    Object* ftgGap5 = nullptr;
    Object* ftgGap6 = nullptr;
    Button* ftgGap1button = nullptr;
    Button* ftgGap2button = nullptr;
    Button* ftgGap3button = nullptr;
    Button* ftgGap4button = nullptr;
    Button* ftgGap5button = nullptr;
    Button* ftgGap6button = nullptr;
    Object* explanationFTG = nullptr;
    Object* mcpQuestionInstructions = nullptr;
    Object* mcpImageGO = nullptr;
    Object* mcpAnswer1 = nullptr;
    Object* mcpAnswer2 = nullptr;
    Object* mcpAnswer3 = nullptr;
    Button* mcpAnswerButton1 = nullptr;
    Button* mcpAnswerButton2 = nullptr;
    Button* mcpAnswerButton3 = nullptr;
    Object* mcpExplanation = nullptr;
    Object* mcpCorrectExplanation = nullptr;
    Object* mcpWrongAnswerPanel = nullptr;
    Object* mcpCorrectAnswerPanel = nullptr;
    Object* pQuestionInstructions = nullptr;
    Object* pQuestionCall = nullptr;
    Object* pair1 = nullptr;
    Object* pair2 = nullptr;
    Object* pair3 = nullptr;
    Object* pair4 = nullptr;
    Object* pair5 = nullptr;
    Object* pair6 = nullptr;
    Object* pair7 = nullptr;
    Object* pair8 = nullptr;
    Object* pair9 = nullptr;
    Object* pair10 = nullptr;
    Button* pair1Button = nullptr;
    Button* pair2Button = nullptr;
    Button* pair3Button = nullptr;
    Button* pair4Button = nullptr;
    Button* pair5Button = nullptr;
    Button* pair6Button = nullptr;
    Button* pair7Button = nullptr;
    Button* pair8Button = nullptr;
    Button* pair9Button = nullptr;
    Button* pair10Button = nullptr;
    Object* pCorrectAnswerPanel = nullptr;
    int32_t numberOfPairs = 0;
    Object* FavoriteNoAddedQuestionsCanvas = nullptr;
    Object* categoryCompletedCanvas = nullptr;
    bool categoryCompleted = false;
    Object* selectedAnswer = nullptr;
    // The answers of the current round (the last one, once it is over).
    RoundRecord round;
    // The text of the answer the last multiple-choice or photo check judged: the feedback keeps
    // it in sight after the choice itself is cleared.
    std::string checkedChoice;
    // Told of a pairs pick that is no match (the item picked up first, the item tapped), so the
    // screen can show the miss on both before the pick-up moves on.
    std::function<void(Object*, Object*)> onPairsMismatch;
    // Set while a review run of due questions is in play; a run of the lesson map clears it.
    bool reviewRun = false;

    // Run set-up
    void InitializeQuestionDisplayer();
    // A review run: these questions, from any categories, as a favourites run plays its list.
    void StartReviewRun(std::vector<QuestionPtr> questions);
    // Presentation
    void DisplayNextQuestion();
    void SetFavoritesSprite(const std::string& name);
    // Highlight images
    void AnswerButtonSpriteChanger();
    void MCAnswerButtonInitialSpriteSet();
    // Answering
    void OnClickChooseAnswer();
    void OnClickCheckAnswer();
    void onClickFtgGap();
    void onClickBlankButton();
    void onClickPairButtons();
    // The six labels and six gaps of the fill-the-gap screen.
    void SetFtgButtonsInteractable(bool value);
    // Level completion
    void IncreaseLevelResetDisplayedQuestions();

    // The numbered controls in slot order (1 first).
    std::array<Object*, 3> McAnswers() const { return {mcAnswer1, mcAnswer2, mcAnswer3}; }
    std::array<Object*, 3> McpAnswers() const { return {mcpAnswer1, mcpAnswer2, mcpAnswer3}; }
    std::array<Object*, 6> FtgAnswers() const {
        return {ftgAnswer1, ftgAnswer2, ftgAnswer3, ftgAnswer4, ftgAnswer5, ftgAnswer6};
    }
    std::array<Object*, 6> FtgGaps() const { return {ftgGap1, ftgGap2, ftgGap3, ftgGap4, ftgGap5, ftgGap6}; }
    std::array<Object*, 10> Pairs() const {
        return {pair1, pair2, pair3, pair4, pair5, pair6, pair7, pair8, pair9, pair10};
    }

private:
    void ShowMultipleChoice(const MultipleChoiceQuestion& q);
    void ShowFillTheGap(const FillTheGapQuestion& q);
    void ShowPhoto(const MultipleChoicePhotoQuestion& q);
    void ShowPairs(const PairsQuestion& q);
    void ReturnToLessonMap();

    // The two choice screens differ only in their objects and a few texts.
    struct ChoiceScreen {
        Object* canvas;
        std::array<Object*, 3> slots;
        std::array<Button**, 3> buttons;
        Object* rightPanel;
        Object* rightExplanation;
        Object* wrongPanel;
        Object* wrongExplanation;
        const char* stillPlayingLine;  // logged after a right answer that does not end the level
        bool choiceStaysAtLevelEnd;    // the right choice stays selected after the level's last answer
    };
    ChoiceScreen MultipleChoiceScreen();
    ChoiceScreen PhotoScreen();
    // Only `screen` of the four question screens up, its feedback panels down, its favourite mark set.
    void ShowOnly(Object* screen, std::initializer_list<Object*> panels, const std::string& name);
    void ShowChoice(const ChoiceScreen& s, const std::string& name, const std::string& correctAns,
                    const std::string& falseAns1, const std::string& falseAns2);
    void CheckChoice(const ChoiceScreen& s, const std::string& correctAns, const std::string& explanation);

    void ChooseMultipleChoice();
    void ChooseFtgLabel();
    void CheckMultipleChoice(const MultipleChoiceQuestion& q);
    void CheckPhoto(const MultipleChoicePhotoQuestion& q);
    void CheckFillTheGap(const FillTheGapQuestion& q);
    void RequeueQuestion();
};

}  // namespace fovea
