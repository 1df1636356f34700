// Arrangements of the answers, and choosing, placing and matching on each kind of screen.
#include <map>
#include <set>

#include "support/app_fixture.h"

namespace fovea::testing {
namespace {

// Reads the texts of the first `count` slots in slot order. `count` must not exceed N; the pairs
// screen passes fewer than its ten slots when the rest are unused.
template <size_t N>
std::vector<std::string> Texts(const std::array<Object*, N>& slots, size_t count = N) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) out.push_back(TextValue(*slots[i]));
    return out;
}

// Shows the question again and again until every row of `rows` has come up; every showing must
// match one row.
template <class Read>
void ExpectArrangements(GameplayTest& t, const QuestionPtr& q, const std::vector<std::vector<std::string>>& rows,
                        Read read) {
    // Holds row indices, so a row that comes up repeatedly counts once.
    std::set<size_t> seen;
    // Stops as soon as all rows were seen. The cap of 200 showings ends the loop if one never
    // comes up, and the size check after it then fails.
    for (int i = 0; i < 200 && seen.size() < rows.size(); ++i) {
        t.ShowNext(q);
        auto shown = read();
        auto it = std::find(rows.begin(), rows.end(), shown);
        // ASSERT leaves just this helper, not the calling test, so the caller goes on with its
        // next table.
        ASSERT_NE(it, rows.end()) << "an arrangement outside the table: " << ::testing::PrintToString(shown);
        seen.insert(static_cast<size_t>(it - rows.begin()));
    }
    EXPECT_EQ(seen.size(), rows.size()) << "every arrangement comes up";
}

// Starts each test in a fresh level-one run. The log and the played sounds are emptied after the
// run has started, so that a test can expect them to be empty or count entries from its own
// actions alone.
struct GameplayAnswering : GameplayTest {
    void SetUp() override {
        GameplayTest::SetUp();
        StartRun(Category::Basics, Level::one);
        log.Clear();
        audio.played.clear();
    }
};

TEST_F(GameplayAnswering, AnswersFollowTheThreeArrangementsOfEachTable) {
    auto mc = MakeQuestion<MultipleChoiceQuestion>("k", "i", "c", "R", "F1", "F2", "e");
    const std::vector<std::vector<std::string>> answerRows{{"R", "F1", "F2"}, {"F1", "R", "F2"}, {"F1", "F2", "R"}};
    // The slots are read again after every showing, as the lambda runs once ShowNext has filled
    // them.
    ExpectArrangements(*this, mc, answerRows, [&] { return Texts(QD().McAnswers()); });

    auto photo = MakeQuestion<MultipleChoicePhotoQuestion>("k", "i", nullptr, "R", "F1", "F2", "e");
    ExpectArrangements(*this, photo, answerRows, [&] { return Texts(QD().McpAnswers()); });

    auto ftg = MakeQuestion<FillTheGapQuestion>("k", "i", nullptr, "A1", "A2", "A3", "A4", "A5", "A6", "e");
    // A row lists what slots 1 to 6 show: in the first one, slot 1 shows A2 and slot 4 shows A1.
    ExpectArrangements(*this, ftg,
                       {{"A2", "A4", "A6", "A1", "A3", "A5"},
                        {"A3", "A4", "A5", "A6", "A1", "A2"},
                        {"A5", "A2", "A3", "A1", "A6", "A4"}},
                       [&] { return Texts(QD().FtgAnswers()); });

    // Record items I1..I10; rows list the item shown in slots 1..2p.
    auto items = [](std::initializer_list<int> order) {
        std::vector<std::string> row;
        for (int k : order) row.push_back("I" + std::to_string(k));
        return row;
    };
    auto p3 = MakeQuestion<PairsQuestion>("k", "i", "c", "I1", "I2", "I3", "I4", "I5", "I6");
    auto p4 = MakeQuestion<PairsQuestion>("k", "i", "c", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8");
    auto p5 = MakeQuestion<PairsQuestion>("k", "i", "c", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9", "I10");
    // The order of the three calls matters: five pairs fill all ten slots first, so the three-pair
    // question must hide slots 7 to 10, and the four-pair one must bring 7 and 8 back.
    ExpectArrangements(*this, p5,
                       {items({6, 10, 1, 5, 9, 4, 2, 8, 7, 3}), items({10, 5, 3, 6, 1, 4, 2, 8, 7, 9}),
                        items({4, 9, 2, 5, 6, 10, 8, 1, 7, 3})},
                       [&] { return Texts(QD().Pairs(), 10); });
    ExpectArrangements(*this, p3, {items({6, 3, 1, 5, 2, 4}), items({2, 5, 3, 6, 1, 4}), items({4, 1, 2, 5, 6, 3})},
                       [&] { return Texts(QD().Pairs(), 6); });
    for (int i = 0; i < 10; ++i) EXPECT_EQ(QD().Pairs()[i]->IsShown(), i < 6) << "3 pairs after 5: slot " << i + 1;
    ExpectArrangements(*this, p4,
                       {items({6, 3, 1, 5, 7, 4, 2, 8}), items({7, 5, 3, 6, 1, 4, 2, 8}), items({4, 8, 2, 5, 6, 3, 7, 1})},
                       [&] { return Texts(QD().Pairs(), 8); });
    for (int i = 0; i < 10; ++i) EXPECT_EQ(QD().Pairs()[i]->IsShown(), i < 8) << "4 pairs: slot " << i + 1;
}

TEST_F(GameplayAnswering, TextAnswersAreChosenWithdrawnAndCheckedByTheirText) {
    auto player = Player();
    ShowNext(MakeQuestion<MultipleChoiceQuestion>("k", "Choose the correct answer", "The call", "R", "F1", "F2",
                                                  "Because R."));
    EXPECT_EQ(TextValue(*QD().questionCallObject), "The call");
    EXPECT_EQ(TextValue(*QD().questionInstructionsObject), "Choose the correct answer");
    // The arrangement varies from showing to showing, so slots are found by their text and not by
    // position.
    Object* right = player.SlotWithText(QD().McAnswers(), "R");
    Object* wrong = player.SlotWithText(QD().McAnswers(), "F1");
    log.Clear();
    auto allPlain = [&] {
        for (Object* a : QD().McAnswers())
            if (!Shows(a, "Buttons/Answer")) return false;
        return true;
    };

    // The button accepts the tap even with nothing chosen; the lines below check that it has no
    // effect.
    ASSERT_TRUE(player.Tap(player.CheckButton()));
    EXPECT_TRUE(log.Lines().empty()) << "a check with nothing chosen does nothing";
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(player.Panel(), nullptr);

    ASSERT_TRUE(player.Tap(wrong));
    EXPECT_TRUE(Shows(wrong, "Buttons/AnswerMCHighlighted"));
    ASSERT_TRUE(player.Tap(right));
    EXPECT_TRUE(Shows(right, "Buttons/AnswerMCHighlighted"));
    EXPECT_TRUE(Shows(wrong, "Buttons/Answer")) << "the choice moves";
    ASSERT_TRUE(player.Tap(right));
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    // Withdrawing must clear the world's selection as well as the screen's own choice, or the two
    // would disagree.
    EXPECT_EQ(world->currentSelection, nullptr);
    EXPECT_TRUE(allPlain()) << "a second tap withdraws the choice";

    ASSERT_TRUE(player.Tap(right));
    ASSERT_TRUE(player.Tap(player.CheckButton()));
    // Log texts are compared as they stand, so rewording a message in the app means changing it
    // here too.
    EXPECT_TRUE(log.Contains("CORRECT!"));
    EXPECT_TRUE(log.Contains("tha prepe na douleuei"));
    EXPECT_EQ(player.Panel(), QD().correctAnswerPanel);
    EXPECT_EQ(TextValue(*QD().correctExplanation), "Because R.");
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    // Once judged, the answers are locked, so a late tap can't change the choice behind the panel.
    for (Object* a : QD().McAnswers()) EXPECT_FALSE(a->Get<Button>()->IsInteractable());
    EXPECT_EQ(LP().numberOfCorrectAnswers, 1);
}

TEST_F(GameplayAnswering, AChosenPhotoAnswerKeepsItsImageAndShowsARing) {
    auto player = Player();
    // May be null when no viewer image exists yet; the assertion after ShowNext makes sure there
    // is one before the comparison.
    ImageRef zoomBefore = QD().zoomImage ? QD().zoomImage->Get<Image>()->Get() : nullptr;
    ShowNext(MakeQuestion<MultipleChoicePhotoQuestion>("k", "Choose", resources.LoadImage("UI/Logo"), "R", "F1", "F2",
                                                       "The correct answer is R."));
    EXPECT_TRUE(Shows(QD().mcpImageGO, "UI/Logo"));
    ASSERT_NE(QD().zoomImage, nullptr);
    EXPECT_EQ(QD().zoomImage->Get<Image>()->Get(), zoomBefore) << "photos are not for the viewer";
    Object* chosen = player.SlotWithText(QD().McpAnswers(), "F2");
    ASSERT_TRUE(player.Tap(chosen));
    // The ring is checked after a frame has passed, both when it appears and when it goes.
    Advance(1.0 / 60);
    EXPECT_EQ(QD().selectedAnswer, chosen);
    // Text answers swap their image when chosen; photo answers keep it, so the ring is the one
    // sign of the choice.
    for (Object* a : QD().McpAnswers()) EXPECT_TRUE(Shows(a, "Buttons/Answer")) << a->name;
    EXPECT_TRUE(chosen->FindDescendant("ChosenRing")->IsShown());

    ASSERT_TRUE(player.Tap(player.CheckButton()));
    EXPECT_TRUE(log.Contains("ARE YOU STUPID? THAT'S WRONG"));
    EXPECT_EQ(player.Panel(), QD().mcpWrongAnswerPanel);
    EXPECT_EQ(TextValue(*QD().mcpExplanation), "The correct answer is R.");
    // A wrong answer returns the question to the pool. As it is the sole entry, Continue below
    // must bring this same question again.
    ASSERT_EQ(QP().availableQuestions.size(), 1u) << "back into the pool";
    Advance(1.0 / 60);
    EXPECT_FALSE(chosen->FindDescendant("ChosenRing")->IsShown());

    // Right the second time round: its own panel and explanation, and nothing left chosen.
    ASSERT_TRUE(player.Continue());
    Advance(1.0 / 60);
    // The slot is looked up anew, because the second showing may use another arrangement.
    ASSERT_TRUE(player.Tap(player.SlotWithText(QD().McpAnswers(), "R")));
    ASSERT_TRUE(player.Tap(player.CheckButton()));
    EXPECT_TRUE(log.Contains("CORRECT!"));
    EXPECT_TRUE(log.Contains("CompletedLevel still False"));
    EXPECT_EQ(player.Panel(), QD().mcpCorrectAnswerPanel);
    EXPECT_EQ(TextValue(*QD().mcpCorrectExplanation), "The correct answer is R.");
    EXPECT_EQ(QD().selectedAnswer, nullptr);
}

TEST_F(GameplayAnswering, FillTheGapLabelsArePlacedExchangedAndTakenBack) {
    auto player = Player();
    ShowNext(MakeQuestion<FillTheGapQuestion>("k", "Place", resources.LoadImage("UI/Logo"), "A1", "A2", "A3", "A4",
                                              "A5", "A6", "The correct answers are A1 to A6."));
    EXPECT_TRUE(Shows(QD().ftgImageGO, "UI/Logo"));
    ASSERT_NE(QD().zoomImage, nullptr);
    EXPECT_TRUE(Shows(QD().zoomImage, "UI/Logo"));
    EXPECT_EQ(TextValue(*QD().questionInstructionsObject), "Place");
    auto labels = QD().FtgAnswers();
    auto gaps = QD().FtgGaps();
    // Finds the label that carries a text at this moment. Texts wander between labels and gaps
    // during the test, so l1 and l2 below stand for fixed slots, whatever text they hold later.
    auto label = [&](const std::string& text) { return player.SlotWithText(labels, text); };
    auto labelTexts = [&] { return Texts(labels); };
    Object* l1 = label("A1");
    Object* l2 = label("A2");
    ASSERT_TRUE(l1 && l2);

    const auto before = labelTexts();
    ASSERT_TRUE(player.Tap(gaps[0]));
    EXPECT_EQ(labelTexts(), before) << "an empty gap with nothing picked up changes nothing";

    ASSERT_TRUE(player.Tap(l1));
    EXPECT_EQ(QD().selectedAnswer, l1);
    for (Object* l : labels) EXPECT_TRUE(Shows(l, l == l1 ? "Buttons/CheckAnswer2FTGHighlighted" : "Buttons/CheckAnswer2"));
    ASSERT_TRUE(player.Tap(l1));
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    EXPECT_TRUE(Shows(l1, "Buttons/CheckAnswer2"));

    ASSERT_TRUE(player.Tap(l1));
    ASSERT_TRUE(player.Tap(gaps[0]));
    EXPECT_EQ(TextValue(*gaps[0]), "A1");
    // A placed text moves and isn't copied: the label it came from is left empty, which is what
    // later makes room for a text taken back.
    EXPECT_EQ(TextValue(*l1), "");
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    EXPECT_TRUE(Shows(l1, "Buttons/CheckAnswer2"));

    ASSERT_TRUE(player.Tap(l2));
    // l1 is empty now. Tapping it must neither select it nor lose l2, which is still picked up.
    ASSERT_TRUE(player.Tap(l1));
    EXPECT_EQ(QD().selectedAnswer, l2) << "an empty label is not picked up and drops nothing";
    EXPECT_TRUE(Shows(l2, "Buttons/CheckAnswer2FTGHighlighted"));
    ASSERT_TRUE(player.Tap(gaps[1]));
    EXPECT_EQ(TextValue(*gaps[1]), "A2");

    // Two labels empty: a text taken back goes to the first of them, wherever it came from.
    const bool l1First = std::find(labels.begin(), labels.end(), l1) < std::find(labels.begin(), labels.end(), l2);
    Object* early = l1First ? l1 : l2;
    Object* late = l1First ? l2 : l1;
    Object* lateGap = l1First ? gaps[1] : gaps[0];
    Object* otherGap = l1First ? gaps[0] : gaps[1];
    const std::string lateText = TextValue(*lateGap);
    // Takes back the text that came from the later label, so it lands on the other one. With l1
    // first, "A2" leaves gap 2 and goes to l1, not to l2 where it started.
    ASSERT_TRUE(player.Tap(lateGap));
    EXPECT_EQ(TextValue(*lateGap), "");
    EXPECT_EQ(TextValue(*early), lateText);
    EXPECT_EQ(TextValue(*late), "");

    // A picked-up label dropped on a filled gap: the two texts change places.
    const std::string onGap = TextValue(*otherGap);
    Object* l3 = label("A3");
    ASSERT_TRUE(player.Tap(l3));
    ASSERT_TRUE(player.Tap(otherGap));
    EXPECT_EQ(TextValue(*otherGap), "A3");
    // With l1 first, gap 1 held "A1": the gap now reads "A3" and l3 carries "A1".
    EXPECT_EQ(TextValue(*l3), onGap);
    // One label is still empty, `late`, so "A3" goes there. The texts are all back on labels, but
    // not on those they started from.
    ASSERT_TRUE(player.Tap(otherGap));  // back to the board's start: every text on a label
    for (Object* g : gaps) ASSERT_EQ(TextValue(*g), "");

    // A tap on empty space puts the label down without changing its image.
    ASSERT_TRUE(player.Tap(l2));
    // The spot holds no label or gap; the tap lands on a background button, which takes over the
    // selection.
    ASSERT_EQ(world->TapAt({540, 1660}), TapResult::Done);
    EXPECT_EQ(world->currentSelection, QD().FillTheGapCanvas->FindDescendant("BlankButton"));
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    EXPECT_TRUE(Shows(l2, "Buttons/CheckAnswer2FTGHighlighted"));

    // Three placed, three still on the labels: the check gives no verdict.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(player.Tap(label("A" + std::to_string(n))));
        ASSERT_TRUE(player.Tap(gaps[n - 1]));
    }
    log.Clear();
    ASSERT_TRUE(player.Tap(player.CheckButton()));
    // An incomplete figure produces exactly one log line, and neither a sound nor a panel.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "A1");
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(player.Panel(), nullptr);

    // All placed, 4 and 5 on each other's gaps.
    const std::pair<const char*, int> rest[] = {{"A5", 3}, {"A4", 4}, {"A6", 5}};
    for (const auto& [text, gap] : rest) {
        ASSERT_TRUE(player.Tap(label(text)));
        ASSERT_TRUE(player.Tap(gaps[gap]));
    }
    ASSERT_EQ(TextValue(*gaps[3]), "A5");
    ASSERT_TRUE(player.Tap(player.CheckButton()));
    EXPECT_TRUE(log.Contains("That's WRONGGG"));
    EXPECT_EQ(player.Panel(), QD().wrongAnswerPanelFTG);
    EXPECT_EQ(TextValue(*QD().explanationFTG), "The correct answers are A1 to A6.");
    EXPECT_EQ(QP().availableQuestions.size(), 1u);
    // Labels and gaps are both locked after the verdict, so the judged figure can't be rearranged.
    for (Object* o : labels) EXPECT_FALSE(o->Get<Button>()->IsInteractable());
    for (Object* o : gaps) EXPECT_FALSE(o->Get<Button>()->IsInteractable());
    EXPECT_EQ(LP().numberOfCorrectAnswers, 0);

    ASSERT_TRUE(player.Continue());  // the question comes again, with the gaps emptied
    // The same slot objects are reused for the new showing, so the pointers taken at the start are
    // still valid.
    for (Object* o : gaps) EXPECT_EQ(TextValue(*o), "");
    for (Object* o : labels) EXPECT_TRUE(o->Get<Button>()->IsInteractable());
    ASSERT_TRUE(player.AnswerRight());
    EXPECT_TRUE(log.Contains("Corect ANSWER!!!!"));
    EXPECT_EQ(player.Panel(), QD().correctAnswerPanelFTG);
}

TEST_F(GameplayAnswering, ATextThatAppearsTwiceIsRightOnEitherOfItsGaps) {
    auto player = Player();
    ShowNext(MakeQuestion<FillTheGapQuestion>("k", "Place", nullptr, "A1", "A2", "Same", "A4", "Same", "A6", "e"));
    Object* first = player.SlotWithText(QD().FtgAnswers(), "Same");
    // The third argument leaves out the copy already found, so the other one is returned.
    Object* second = player.SlotWithText(QD().FtgAnswers(), "Same", first);
    ASSERT_TRUE(first && second);
    auto gaps = QD().FtgGaps();
    // The later copy onto gap 3, the earlier onto gap 5.
    ASSERT_TRUE(player.Tap(second));
    ASSERT_TRUE(player.Tap(gaps[2]));
    ASSERT_TRUE(player.Tap(first));
    ASSERT_TRUE(player.Tap(gaps[4]));
    // The four unique texts go to their own gaps, label n onto index n - 1, so the verdict hangs
    // on the two copies alone.
    for (int n : {1, 2, 4, 6}) {
        ASSERT_TRUE(player.Tap(player.SlotWithText(QD().FtgAnswers(), "A" + std::to_string(n))));
        ASSERT_TRUE(player.Tap(gaps[n - 1]));
    }
    ASSERT_TRUE(player.Tap(player.CheckButton()));
    EXPECT_EQ(player.Panel(), QD().correctAnswerPanelFTG);
}

TEST_F(GameplayAnswering, PairsAreFoundByTheirTextsAndASolvedQuestionCountsOnce) {
    auto player = Player();
    // "X" belongs to two pairs: (X, Y) and (X, Z).
    ShowNext(MakeQuestion<PairsQuestion>("k", "Tap the pairs", "Match them", "X", "Y", "X", "Z", "W", "V"));
    EXPECT_EQ(QD().numberOfPairs, 3);
    EXPECT_EQ(TextValue(*QD().pQuestionCall), "Match them");
    auto items = QD().Pairs();
    auto item = [&](const std::string& text, Object* except = nullptr) { return player.SlotWithText(items, text, except); };
    Object* x1 = item("X");
    // Skips x1 to get the second slot that reads "X".
    Object* x2 = item("X", x1);
    Object* y = item("Y");
    Object* z = item("Z");
    Object* w = item("W");
    Object* v = item("V");
    const float barBefore = Bar();

    // W belongs with V, so W and Y are a miss. The pick-up passes to Y, and the highlight with it.
    ASSERT_TRUE(player.Tap(w));
    ASSERT_TRUE(player.Tap(y));
    EXPECT_TRUE(log.Contains(y->name)) << "a miss logs the item tapped";
    EXPECT_EQ(QD().selectedAnswer, y);
    EXPECT_TRUE(Shows(y, "Buttons/CheckAnswer2FTGHighlighted"));
    EXPECT_TRUE(Shows(w, "Buttons/CheckAnswer2"));
    EXPECT_TRUE(audio.played.empty());
    // A second tap on the picked-up item puts it down, which leaves no item highlighted for the
    // next step.
    ASSERT_TRUE(player.Tap(y));
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Shows(items[i], "Buttons/CheckAnswer2")) << items[i]->name;

    ASSERT_TRUE(player.Tap(x1));
    ASSERT_TRUE(player.Tap(x2));
    EXPECT_EQ(QD().selectedAnswer, x2) << "the two copies of X are no pair";
    // x2 was the item picked up last, so it forms (X, Z) with this tap. Both items disappear and
    // two pairs remain.
    ASSERT_TRUE(player.Tap(z));
    EXPECT_FALSE(x2->IsShown());
    EXPECT_FALSE(z->IsShown());
    EXPECT_EQ(QD().numberOfPairs, 2);
    // The remaining X completes (X, Y) although Y is tapped first: neither the order of the taps
    // nor the choice of copy matters.
    ASSERT_TRUE(player.Tap(y));
    ASSERT_TRUE(player.Tap(x1));  // the other copy, the other way round
    EXPECT_EQ(QD().numberOfPairs, 1);
    EXPECT_EQ(player.Panel(), nullptr);
    // Solved pairs don't move the bar one by one; progress is given once the whole question is
    // done.
    EXPECT_EQ(Bar(), barBefore);

    ASSERT_TRUE(player.Tap(v));
    ASSERT_TRUE(player.Tap(w));
    EXPECT_EQ(QD().numberOfPairs, 0);
    // Three pairs were solved, yet there is one log line, one sound, one correct answer and one
    // step of the bar.
    EXPECT_EQ(log.Count("CORRECTzzzz!"), 1u);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"Audio/correct"});
    EXPECT_EQ(LP().numberOfCorrectAnswers, 1);
    EXPECT_NEAR(Bar(), barBefore + LevelProgress::kLevelStep, 1e-6);
    EXPECT_EQ(player.Panel(), QD().pCorrectAnswerPanel);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(items[i]->IsShown());
}

}  // namespace
}  // namespace fovea::testing

namespace fovea::testing {
namespace {

// Closing the enlarged figure drops a picked-up label; it must stop looking picked up too, or the
// next gap tap would take a text off the figure when the user meant to place one.
TEST_F(GameplayAnswering, ClosingTheViewerDropsThePickedUpLabelAndItsHighlight) {
    auto player = Player();
    ShowNext(MakeQuestion<FillTheGapQuestion>("k", "Place", resources.LoadImage("UI/Logo"), "A1", "A2", "A3", "A4",
                                              "A5", "A6", "The correct answers are A1 to A6."));
    // The labels' order varies, so the one reading "A1" is searched for among all six.
    Object* label = player.SlotWithText(std::array<Object*, 6>{QD().ftgAnswer1, QD().ftgAnswer2, QD().ftgAnswer3, QD().ftgAnswer4, QD().ftgAnswer5, QD().ftgAnswer6}, "A1");
    ASSERT_TRUE(player.Tap(label));
    EXPECT_TRUE(Shows(label, "Buttons/CheckAnswer2FTGHighlighted"));
    // A tap on the figure opens the enlarged view while the label is still picked up, which is the
    // state this test needs.
    ASSERT_TRUE(player.Tap(QD().ftgImageGO));
    Object* viewer = Find("imageViewer");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->IsVisible());
    ASSERT_TRUE(player.Tap(viewer->FindDescendant("CloseButton")));
    EXPECT_FALSE(viewer->IsVisible());
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    // The test lets no frame pass between closing and this check, so the image must be reset by
    // the closing itself.
    EXPECT_TRUE(Shows(label, "Buttons/CheckAnswer2"));
}

}  // namespace
}  // namespace fovea::testing
