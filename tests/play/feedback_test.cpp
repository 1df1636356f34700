// What the screens show after an answer is judged: the judged answer kept in sight with its
// verdict, ticks and crosses on the figure's gaps, a pairs miss on both items for a moment, and
// a check button that looks disabled while it has nothing to check.
#include <gtest/gtest.h>

#include <string>

#include "scene/style.h"
#include "support/app_fixture.h"

namespace fovea::testing {
namespace {

// Adds a started level-one run and short helpers for reading the verdict rows. Log and sounds
// aren't emptied here, because these tests look at what is on screen.
struct FeedbackTest : GameplayTest {
    void SetUp() override {
        GameplayTest::SetUp();
        StartRun(Category::Basics, Level::one);
    }
    // A question of our own, then a frame: the screen lays itself out and its looks follow.
    void Show(const QuestionPtr& q) {
        ShowNext(q);
        Advance(2.0 / 60);
    }
    // Dereferences the result directly, so the name has to exist somewhere below the screen.
    Object& In(Object* screen, const std::string& name) { return *screen->FindDescendant(name); }
    // Expects a row that has a "Label" child; the verdict rows used below do.
    std::string TextOfRow(Object& row) { return TextValue(*row.FindDescendant("Label")); }
};

TEST_F(FeedbackTest, TheJudgedChoiceStaysInSightWithItsVerdictAndTheRightOne) {
    auto player = Player();
    const struct {
        const char* what;
        bool photo;
        const char* pick;
    } cases[] = {{"text, wrong", false, "F1"}, {"text, right", false, "R"},
                 {"photo, wrong", true, "F2"}, {"photo, right", true, "R"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.photo)
            Show(MakeQuestion<MultipleChoicePhotoQuestion>("k", "i", nullptr, "R", "F1", "F2", "Because R."));
        else
            Show(MakeQuestion<MultipleChoiceQuestion>("k", "i", "The call", "R", "F1", "F2", "Because R."));
        // Fetched after Show, because the text and photo cases use different screens.
        Object* screen = player.Screen();
        Object& recap = In(screen, "AnswerRecap");
        EXPECT_FALSE(recap.IsVisible()) << "nothing judged yet";
        ASSERT_TRUE(player.Tap(player.SlotWithText(c.photo ? QD().McpAnswers() : QD().McAnswers(), c.pick)));
        ASSERT_TRUE(player.Tap(player.CheckButton()));
        // "R" is the right text in both kinds of question, so the expected verdict follows from
        // the pick.
        const bool right = std::string(c.pick) == "R";
        Object& chosen = In(screen, "ChosenVerdict");
        Object& correct = In(screen, "RightAnswerVerdict");
        ASSERT_TRUE(recap.IsVisible());
        EXPECT_EQ(TextOfRow(chosen), std::string("Your answer: ") + c.pick);
        EXPECT_TRUE(Shows(chosen.FindDescendant("Icon"), right ? "UI/Tick" : "UI/Cross"));
        EXPECT_EQ(correct.IsVisible(), !right) << "the right one is marked only after a wrong answer";
        if (!right) {
            EXPECT_EQ(TextOfRow(correct), "Right answer: R");
            EXPECT_TRUE(Shows(correct.FindDescendant("Icon"), "UI/Tick"));
        }
        // Above the panel, not under it.
        Object* panel = player.Panel();
        ASSERT_NE(panel, nullptr);
        // y grows downward: the recap's bottom edge must not pass the panel's top edge. Touching
        // is allowed.
        EXPECT_LE(recap.WorldRect().y + recap.WorldRect().h, panel->WorldRect().y);
        EXPECT_EQ(QD().selectedAnswer, nullptr) << "the check still clears the choice";
        if (!right) {
            // The question comes back (it was re-queued), without the last verdict.
            ASSERT_TRUE(player.Continue());
            Advance(1.0 / 60);
            EXPECT_FALSE(recap.IsVisible()) << "gone with the panel";
        }
    }
}

TEST_F(FeedbackTest, EveryGapIsMarkedAndEachWrongGapShowsItsRightLabel) {
    auto player = Player();
    const struct {
        const char* what;
        int swapA, swapB;  // gaps whose labels change places (0: none)
    } cases[] = {{"gaps 1 and 4 exchanged", 1, 4}, {"all right", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(MakeQuestion<FillTheGapQuestion>("k", "i", nullptr, "A1", "A2", "A3", "A4", "A5", "A6", "Because."));
        std::string want[6] = {"A1", "A2", "A3", "A4", "A5", "A6"};
        // With 1 and 4 the placing order becomes A4, A2, A3, A1, A5, A6; with 0 it stays as it is.
        if (c.swapA) std::swap(want[c.swapA - 1], want[c.swapB - 1]);
        auto gaps = QD().FtgGaps();
        for (int n = 0; n < 6; ++n) {
            // Checked for each gap before its label goes in. In the second round this also shows
            // that no mark is left from the first.
            EXPECT_FALSE(gaps[n]->FindDescendant("GapMark")->IsVisible()) << "no mark before the check";
            ASSERT_TRUE(player.Tap(player.SlotWithText(QD().FtgAnswers(), want[n])));
            ASSERT_TRUE(player.Tap(gaps[n]));
        }
        ASSERT_TRUE(player.Tap(player.CheckButton()));
        for (int n = 1; n <= 6; ++n) {
            Object* gap = gaps[n - 1];
            // In the exchanged case gaps 1 and 4 are wrong and the other four right; a swapA of 0
            // makes all six right.
            const bool right = c.swapA == 0 || (n != c.swapA && n != c.swapB);
            Object* mark = gap->FindDescendant("GapMark");
            EXPECT_TRUE(mark->IsVisible()) << "gap " << n;
            EXPECT_TRUE(Shows(mark, right ? "UI/Tick" : "UI/Cross")) << "gap " << n;
            Object* hint = gap->FindDescendant("RightLabel");
            EXPECT_EQ(hint->IsVisible(), !right) << "gap " << n;
            if (!right) {
                // The hint names the label that belongs on the gap, not the one lying there: gap 1
                // holds "A4" and its hint reads "A1".
                EXPECT_EQ(TextValue(*hint->FindDescendant("RightText")), "A" + std::to_string(n));
            }
        }
        // The panel leaves the figure in sight.
        Object* panel = player.Panel();
        ASSERT_NE(panel, nullptr);
        // The panel starts at or below the figure's bottom edge, so marks and hints stay readable.
        EXPECT_GE(panel->WorldRect().y, QD().ftgImageGO->WorldRect().y + QD().ftgImageGO->WorldRect().h);
        if (c.swapA) {
            ASSERT_TRUE(player.Continue());  // the re-queued figure comes back, clean
            Advance(1.0 / 60);
            // The gap objects are kept across showings, so old marks have to be hidden when the
            // question returns.
            for (Object* gap : gaps) EXPECT_FALSE(gap->FindDescendant("GapMark")->IsVisible());
            for (Object* gap : gaps) EXPECT_FALSE(gap->FindDescendant("RightLabel")->IsVisible());
        }
    }
}

TEST_F(FeedbackTest, APairsMissShowsOnBothItemsForAMomentAndThePickUpMoves) {
    auto player = Player();
    Show(MakeQuestion<PairsQuestion>("k", "i", "c", "I1", "I2", "I3", "I4", "I5", "I6"));
    // The pairs are (I1, I2), (I3, I4) and (I5, I6), so I1 with I3 is a certain miss.
    Object* a = player.SlotWithText(QD().Pairs(), "I1");
    Object* b = player.SlotWithText(QD().Pairs(), "I3");
    Object* notice = QD().pairsCanvas->FindDescendant("MismatchNotice");
    // Remembered before the miss, to detect the shake and to check the return to the same spot.
    const float ax = a->rect.x;
    ASSERT_TRUE(player.Tap(a));
    ASSERT_TRUE(player.Tap(b));
    for (Object* o : {a, b}) EXPECT_TRUE(o->FindDescendant("MismatchMark")->IsVisible()) << o->name;
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(QD().selectedAnswer, b) << "the pick-up moved to the item just tapped";
    bool shook = false;
    // Twelve frames cover 0.2 s. The position is sampled after each one, because a shaking item
    // may pass through its resting place in any single frame.
    for (int f = 0; f < 12; ++f) {
        Advance(1.0 / 60);
        shook = shook || a->rect.x != ax;
    }
    EXPECT_TRUE(shook);
    // Now 1.2 s after the miss: the marks, the notice and the shake must all be over.
    Advance(1.0);
    for (Object* o : {a, b}) EXPECT_FALSE(o->FindDescendant("MismatchMark")->IsVisible()) << o->name;
    EXPECT_FALSE(notice->IsVisible());
    // Compared exactly: the old position must be restored as it was, as even a tiny remainder
    // would shift the item.
    EXPECT_EQ(a->rect.x, ax) << "back in its place";
    // The end of the notice mustn't drop the pick-up, so the user can go on from the item tapped
    // last.
    EXPECT_EQ(QD().selectedAnswer, b);

    // The question still completes as one right answer; the miss is counted for the results.
    ASSERT_TRUE(player.AnswerRight());
    EXPECT_TRUE(QD().pCorrectAnswerPanel->IsVisible());
    ASSERT_FALSE(QD().round.Answers().empty());
    EXPECT_EQ(QD().round.Answers().back().pairsMismatches, 1);
}

TEST_F(FeedbackTest, CheckLooksDisabledUntilTheAnswerIsComplete) {
    auto player = Player();
    Show(MakeQuestion<MultipleChoiceQuestion>("k", "i", "c", "R", "F1", "F2", "e"));
    Object* check = player.CheckButton();
    EXPECT_TRUE(Shows(check, "UI/ButtonDisabled"));
    // The disabled look is only a look: the tap is still accepted and simply has no effect.
    ASSERT_TRUE(player.Tap(check));
    EXPECT_EQ(player.Panel(), nullptr) << "a tap still does nothing";
    Object* r = player.SlotWithText(QD().McAnswers(), "R");
    ASSERT_TRUE(player.Tap(r));
    // No frame is advanced between the tap and this check, so the look must follow the choice at
    // once.
    EXPECT_TRUE(Shows(check, "UI/ButtonPrimary"));
    ASSERT_TRUE(player.Tap(r));  // withdrawn
    EXPECT_TRUE(Shows(check, "UI/ButtonDisabled"));

    Show(MakeQuestion<FillTheGapQuestion>("k", "i", nullptr, "A1", "A2", "A3", "A4", "A5", "A6", "e"));
    // The fill-the-gap screen has its own check button, so the earlier pointer is replaced.
    check = player.CheckButton();
    auto gaps = QD().FtgGaps();
    for (int n = 0; n < 6; ++n) {
        // Looked at before each placement, with 0 to 5 labels placed; even five of six must not
        // enable the look.
        EXPECT_TRUE(Shows(check, "UI/ButtonDisabled")) << n << " labels placed";
        ASSERT_TRUE(player.Tap(player.SlotWithText(QD().FtgAnswers(), "A" + std::to_string(n + 1))));
        ASSERT_TRUE(player.Tap(gaps[n]));
    }
    EXPECT_TRUE(Shows(check, "UI/ButtonPrimary")) << "all six placed";
    // Empties gap 3, which leaves five labels placed and makes the answer incomplete again.
    ASSERT_TRUE(player.Tap(gaps[2]));  // one taken back
    EXPECT_TRUE(Shows(check, "UI/ButtonDisabled"));
}

}  // namespace
}  // namespace fovea::testing

namespace fovea::testing {
namespace {

// The Test button steps back at level 1 (and still answers with its notice); deleting progress
// looks destructive.
TEST_F(GameplayTest, TestLooksSecondaryAtLevelOneAndDeleteLooksDestructive) {
    const struct {
        int level;
        const char* image;
    } cases[] = {{1, "UI/ButtonDisabled"}, {2, "UI/ButtonSecondary"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The level is stored before the restart, so the app comes up with it already in place.
        prefs.SetInt("BasicsLVL", c.level);
        RestartApp();
        Tap("Basics/LessonButton");
        // Right from the tap that opens the box, not a frame later.
        EXPECT_TRUE(Shows("PopupBoxBasics/TestButton", c.image));
        // At level 1 the button looks disabled but must still react, as the notice is how the user
        // learns why the test won't start.
        if (c.level == 1) {
            Tap("PopupBoxBasics/TestButton");
            EXPECT_TRUE(Visible("testWarningAboveLevelCanvas")) << "the notice still comes";
        }
    }
    const Color wrong = style::kWrongText;
    const Color shown = Obj("DeleteProgressButton").Get<Text>()->color;
    // Compares the three colour channels one by one, so the delete text must have the same red,
    // green and blue as the style's colour for wrong answers.
    EXPECT_TRUE(shown.r == wrong.r && shown.g == wrong.g && shown.b == wrong.b);
}

}  // namespace
}  // namespace fovea::testing
