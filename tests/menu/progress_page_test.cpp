// The progress page after known rounds, played by taps: the overall figures, each category's
// level, questions seen, first-try accuracy and last time played, and the rows weakest first.
#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "state/categories.h"

namespace fovea {
namespace {

using testing::GameplayTest;

struct ProgressPageTest : GameplayTest {
    void SetUp() override {
        GameplayTest::SetUp();
        world->clock.SetSource([this] { return now; });
    }
    // A level from the map's pop-up box, with `misses` wrong first answers, to its end.
    void PlayLevel(const std::string& tag, const std::string& box, int misses) {
        // The map as at start: no box open (the last run's stays open), scrolled to the top.
        PopUpBoxes::Instance->DeactivatePopupBoxes();
        Advance(0.1);
        Obj("LessonPath").Get<ScrollView>()->offset = {0, 0};
        Tap(tag + "/LessonButton");
        Tap(box + "/StartButton");
        auto player = Player();
        for (int step = 0; step < 40 && !player.LevelCompleteShown(); ++step) {
            if (misses > 0 && QD().questionType != QuestionType::Pairs && player.AnswerWrong()) {
                --misses;
            } else {
                ASSERT_TRUE(player.AnswerRight());
            }
            ASSERT_TRUE(player.Continue());
        }
        ASSERT_EQ(misses, 0);
        ASSERT_TRUE(player.ContinueFromLevelComplete());
        Advance(1);
    }
    std::string Text(const std::string& path) { return TextValue(Obj(path)); }
    std::string Row(Category c, const std::string& part) {
        return Text(std::string("ProgressRow") + NamesOf(c).tag + "/" + part);
    }
    // The categories from the top of the chart down.
    std::vector<Category> Order() {
        std::vector<std::pair<float, Category>> placed;
        for (const auto& row : CategoryTable())
            placed.push_back({Obj(std::string("ProgressRow") + row.tag).rect.y, row.category});
        std::sort(placed.begin(), placed.end());
        std::vector<Category> out;
        for (auto& p : placed) out.push_back(p.second);
        return out;
    }
    int64_t now = 1'800'000'000;
};

TEST_F(ProgressPageTest, AFreshInstallShowsNothingPlayedInCategoryOrder) {
    Tap("ProgressButton");
    ASSERT_TRUE(Visible("ProgressCanvas"));
    EXPECT_EQ(Text("SeenFigure/Value"), "0");
    EXPECT_EQ(Text("SeenFigure/Caption"), "of 567 questions seen");
    EXPECT_EQ(Text("AccuracyFigure/Value"), "–");
    EXPECT_EQ(Text("DeckFigure/Value"), "0");
    EXPECT_EQ(Text("DeckFigure/Caption"), "in review, 0 due");
    std::vector<Category> categoryOrder;
    for (const auto& row : CategoryTable()) {
        categoryOrder.push_back(row.category);
        EXPECT_EQ(Row(row.category, "Level"), "Level 1");
        EXPECT_EQ(Row(row.category, "Accuracy"), "–");
        EXPECT_EQ(Row(row.category, "Details"), "Not played yet");
        EXPECT_FALSE(Obj(std::string("ProgressRow") + row.tag + "/BarFill").IsVisible());
    }
    EXPECT_EQ(Order(), categoryOrder);
    Tap("ProgressHeader/CloseButton");
    EXPECT_FALSE(Visible("ProgressCanvas"));
    EXPECT_TRUE(Visible("lessonsCanvas"));
}

TEST_F(ProgressPageTest, KnownRoundsGiveTheirFiguresAndTheWeakestCategoryComesFirst) {
    PlayLevel("Orbit", "PopupOrbit", 0);      // 6 of 6 right first time
    now += 86400 * 2;
    PlayLevel("Basics", "PopupBoxBasics", 2);  // 4 of 6
    now += 3600;
    CLP().LacrimalLVL = 6;  // a finished category shows its crown
    prefs.ReplaceReviewCards({{"bas11", 0, now - 10}, {"bas12", 1, now + 86400}});

    Tap("ProgressButton");
    EXPECT_EQ(Text("SeenFigure/Value"), "12");
    EXPECT_EQ(Text("AccuracyFigure/Value"), "83%") << "10 of 12 first tries right";
    EXPECT_EQ(Text("DeckFigure/Value"), "2");
    EXPECT_EQ(Text("DeckFigure/Caption"), "in review, 1 due");

    EXPECT_EQ(Row(Category::Basics, "Accuracy"), "67%");
    EXPECT_EQ(Row(Category::Basics, "Level"), "Level 2");
    EXPECT_EQ(Row(Category::Basics, "Details"), "6 of 30 seen · last played today");
    EXPECT_EQ(Row(Category::Orbit, "Accuracy"), "100%");
    EXPECT_EQ(Row(Category::Orbit, "Details"), "6 of 30 seen · last played 2 days ago");
    EXPECT_EQ(Row(Category::Lacrimal, "Level"), "Completed");
    EXPECT_TRUE(Visible("ProgressRowLacrimal/Crown"));
    EXPECT_FALSE(Visible("ProgressRowBasics/Crown"));

    // The bars are two thirds and the whole of the track.
    const Rect track = Obj("ProgressRowBasics/BarTrack").rect;
    EXPECT_NEAR(Obj("ProgressRowBasics/BarFill").rect.w, track.w * 0.67f, 0.5f);
    EXPECT_NEAR(Obj("ProgressRowOrbit/BarFill").rect.w, track.w, 0.5f);

    auto order = Order();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], Category::Basics);
    EXPECT_EQ(order[1], Category::Orbit);
    EXPECT_EQ(order[2], Category::Eyelid) << "then the categories not played, in their order";

    // Reopened after another round, the page counts afresh.
    Tap("ProgressHeader/CloseButton");
    PlayLevel("Basics", "PopupBoxBasics", 0);
    Tap("ProgressButton");
    EXPECT_EQ(Row(Category::Basics, "Accuracy"), "83%") << "10 of 12";
    EXPECT_EQ(Row(Category::Basics, "Details"), "12 of 30 seen · last played today");
    EXPECT_EQ(Text("SeenFigure/Value"), "18");
}

}  // namespace
}  // namespace fovea
