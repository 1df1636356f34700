// Which builders fill the pool, and what a run does when it has nothing to draw.
#include <algorithm>

#include "support/app_fixture.h"
#include "state/categories.h"

namespace fovea::testing {
namespace {

// Turns questions into their origin labels, such as "Cornea 2.4", in list order, so that lists can
// be compared as text.
std::vector<std::string> Origins(const std::vector<QuestionPtr>& list) {
    std::vector<std::string> out;
    for (const auto& q : list) out.push_back(OriginOf(*q));
    return out;
}

// Whether `part` appears in `whole` in the same order (not necessarily adjacent).
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    // Index of the next label still to be found. For part {A, C} and whole {A, B, C} it goes to 1
    // at A, stays at B and reaches 2 at C, which is a match. An empty part matches any list.
    size_t at = 0;
    for (const auto& x : whole)
        if (at < part.size() && part[at] == x) ++at;
    return at == part.size();
}

TEST_F(GameplayTest, TheLevelSetTableDecidesWhichBuildersFillThePoolAndInWhichOrder) {
    struct Case {
        Category category;
        int level;
        TestMode mode;
        std::vector<int> levels;  // builders called, in call order
    };
    const auto T = TestMode::Enabled, N = TestMode::Disabled;
    // The sets differ by category as well as level: a level 2 test builds only level 1 for Basics
    // but 2 and then 1 for Eyelid, and a Lacrimal test at level 3 includes its own level while one
    // at level 4 does not.
    const Case cases[] = {
        {Category::Basics, 2, T, {1}},
        {Category::Eyelid, 2, T, {2, 1}},
        {Category::Lacrimal, 2, T, {2, 1}},
        {Category::Lacrimal, 3, T, {3, 1, 2}},
        {Category::Lacrimal, 4, T, {1, 2, 3}},
        {Category::Lacrimal, 5, T, {1, 2, 3, 4}},
        {Category::Eyelid, 4, T, {4, 1, 2, 3}},
        {Category::Eyelid, 5, T, {5, 1, 2, 3, 4}},
        {Category::Basics, 4, T, {1, 2, 3}},
        {Category::Glaucoma, 5, T, {1, 2, 3, 4}},
        {Category::Orbit, 6, T, {1, 2, 3, 4, 5}},
        {Category::Eyelid, 6, T, {1, 2, 3, 4, 5}},
        {Category::Cornea, 3, N, {3}},
        {Category::Eyelid, 5, N, {5}},
        {Category::Lacrimal, 1, N, {1}},
        {Category::Trauma, 1, T, {1}},
    };
    // The cases share one world with no restart, so questions left over from the run before would
    // show up as extras in the comparison.
    for (const auto& c : cases) {
        const std::string stem = NamesOf(c.category).builderStem;
        SCOPED_TRACE(stem + " level " + std::to_string(c.level) + (c.mode == T ? " test" : " normal"));
        StartRun(c.category, static_cast<Level>(c.level), c.mode);

        // Six labels per level, in call order: {2, 1} for Eyelid gives "Eyelids 2.1" to "Eyelids
        // 2.6" and then "Eyelids 1.1" to "Eyelids 1.6".
        std::vector<std::string> built;
        for (int l : c.levels)
            for (int p = 1; p <= 6; ++p) built.push_back(stem + " " + std::to_string(l) + "." + std::to_string(p));

        // After the first draw a built question is in one of three places: the available list, the
        // test list or the screen. Together they must give back the whole build.
        std::vector<std::string> all = Origins(QP().availableQuestions);
        auto tests = Origins(QP().testList);
        all.insert(all.end(), tests.begin(), tests.end());
        ASSERT_TRUE(QD().questionToDisplay);
        all.push_back(OriginOf(*QD().questionToDisplay));
        // Sorted copies compare the contents whatever was drawn. The unsorted labels in built are
        // still needed for the order check below.
        auto sortedAll = all, sortedBuilt = built;
        std::sort(sortedAll.begin(), sortedAll.end());
        std::sort(sortedBuilt.begin(), sortedBuilt.end());
        EXPECT_EQ(sortedAll, sortedBuilt) << "the questions of exactly these levels";
        // What the draws left in the available list keeps the builders' order.
        EXPECT_TRUE(IsSubsequence(Origins(QP().availableQuestions), built));
        if (c.mode == T) {
            EXPECT_EQ(QP().testList.size() + 1, 6u) << "six moved to the test list, one of them drawn";
            // For {1, 2, 3} that is 18 - 6 = 12; for {1} nothing is left.
            EXPECT_EQ(QP().availableQuestions.size(), built.size() - 6);
        } else {
            EXPECT_TRUE(QP().testList.empty());
        }
    }
}

TEST_F(GameplayTest, AFavouritesRunBuildsAllFiveLevelsInOrderWhateverTheProgress) {
    CLP().CorneaLVL = 2;
    prefs.SetString("corn24", "corn24");
    // Level 5 lies above the stored level 2, so this question can only be drawn if the build
    // ignores progress.
    prefs.SetString("corn51", "corn51");
    StartRun(Category::Cornea, Level::favorite);
    std::vector<std::string> built;
    for (int l = 1; l <= 5; ++l)
        for (int p = 1; p <= 6; ++p) built.push_back("Cornea " + std::to_string(l) + "." + std::to_string(p));
    EXPECT_EQ(Origins(QP().availableQuestions), built) << "the available list is not drawn from";
    ASSERT_TRUE(QD().questionToDisplay);
    std::vector<std::string> favourites = Origins(QP().favoriteList);
    // One of the two marked questions is already drawn and gone from the list. Either may be the
    // one, so it is added back and the labels are sorted.
    favourites.push_back(OriginOf(*QD().questionToDisplay));
    std::sort(favourites.begin(), favourites.end());
    EXPECT_EQ(favourites, (std::vector<std::string>{"Cornea 2.4", "Cornea 5.1"}));
}

TEST_F(GameplayTest, ANormalRunWithNothingToDrawGoesBackToTheLessonMap) {
    // A normal run at level 6 builds nothing; the launchers never start one, but if one starts
    // the user must not be left on an empty question screen.
    Object* screens[] = {QD().questionsCanvas, QD().FillTheGapCanvas, QD().multipleChoicePhotoCanvas,
                         QD().pairsCanvas};
    // A real run comes first so that a question and its screen are up; the failed run then has
    // something to clear away.
    StartRun(Category::Basics, Level::one);
    ASSERT_NE(Player().Screen(), nullptr);
    // Drops the lines of the first run, so the error count covers the failed draw alone.
    log.Clear();

    StartRun(Category::Basics, Level::AllLevelsCompleted);
    EXPECT_TRUE(QP().availableQuestions.empty());
    EXPECT_EQ(QD().questionToDisplay, nullptr);
    size_t errors = 0;
    for (const auto& line : log.Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u) << "one error line for the one failed draw";
    EXPECT_TRUE(log.Contains("No question left to draw in this run"));
    for (Object* s : screens) EXPECT_FALSE(s->IsShown()) << s->name;
    EXPECT_FALSE(LP().progressBarCanvas->IsShown());
    ASSERT_NE(QD().lessonsCanvas, nullptr);
    EXPECT_TRUE(QD().lessonsCanvas->IsVisible());
}

TEST_F(GameplayTest, EachQuestionCarriesItsOwnFavouriteMarkOnItsOwnScreen) {
    // Sets up a normal run, which draws from the available list. ShowNext overwrites that list
    // with a single question, so the next draw is certain.
    StartRun(Category::Basics, Level::one);
    // The button has the same name on all four screens, so the search starts from the screen in
    // question and not from the scene root.
    auto mark = [](Object* screen) { return screen->FindDescendant("MarkFavoriteButton"); };
    prefs.SetString("marked mc", "");  // only the key's presence counts
    ShowNext(MakeQuestion<MultipleChoiceQuestion>("marked mc", "Choose the correct answer", "c", "r", "f1", "f2", "e"));
    EXPECT_TRUE(Shows(mark(QD().questionsCanvas), "UI/FavColor"));

    // No entry is stored under this key, so the mark stays uncoloured.
    ShowNext(MakeQuestion<FillTheGapQuestion>("plain ftg", "Place", nullptr, "1", "2", "3", "4", "5", "6", "e"));
    EXPECT_TRUE(Shows(mark(QD().FillTheGapCanvas), "UI/FavNoColor"));
    EXPECT_TRUE(Shows(mark(QD().questionsCanvas), "UI/FavColor")) << "another screen's mark is left alone";

    // A key with a text stored under it colours the mark just as the empty entry did above.
    prefs.SetString("marked pairs", "marked pairs");
    ShowNext(MakeQuestion<PairsQuestion>("marked pairs", "Tap the pairs", "", "a", "b", "c", "d", "e", "f"));
    EXPECT_TRUE(Shows(mark(QD().pairsCanvas), "UI/FavColor"));
    ShowNext(MakeQuestion<MultipleChoicePhotoQuestion>("plain photo", "Choose", nullptr, "r", "f1", "f2", "e"));
    EXPECT_TRUE(Shows(mark(QD().multipleChoicePhotoCanvas), "UI/FavNoColor"));
}

}  // namespace
}  // namespace fovea::testing
