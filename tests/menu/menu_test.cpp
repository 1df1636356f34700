/*
 * Plays the map and its launch buttons on the full scene with fixture content, mostly by tapping
 * objects found by path and then reading the visible state and the singletons behind GM, CLP, QD
 * and QP. A tap on a lesson icon selects the category and opens its box; the box's buttons then
 * start a level, a test or the favourites, or raise a notice. Stored levels are set before the
 * scene starts, while later changes go straight to the progress fields. The last tests cover
 * marking favourites, whose entries live in the prefs, and the wording of the review notice.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/key_table.h"
#include "menu/launchers.h"
#include "menu/lesson_button.h"
#include "menu/mark_favorite_button.h"
#include "menu/review_button.h"
#include "support/app_fixture.h"
#include "state/categories.h"
#include "state/player_pref_manager.h"

namespace fovea {
namespace {

using testing::AppTest;
using testing::WorldFixture;

struct MapTest : AppTest {
    // The box of a category, as the pop-up registry names it.
    static std::string Box(Category c) {
        // Two boxes do not follow the "Popup" plus tag pattern. Eyelid's tag is "Basics2", so the
        // pattern would give "PopupBasics2", which is not its box; Lacrimal does follow it and
        // gives "PopupLacrimal".
        if (c == Category::Basics) return "PopupBoxBasics";
        if (c == Category::Eyelid) return "PopupEyelids";
        return std::string("Popup") + NamesOf(c).tag;
    }
};

TEST_F(MapTest, CirclesCrownsAndBoxLabelsFollowTheLevel) {
    prefs.SetInt("Basics2LVL", 5);
    // There are five levels, so a stored 6 means that the category is finished. That brings the
    // crown and the completed text in place of the circle and the start button.
    prefs.SetInt("LacrimalLVL", 6);
    StartPastSplash();
    struct Case {
        Category category;
        const char* circleText;
        bool crown;
        const char* label;
        bool startShown;
    };
    const Case cases[] = {
        {Category::Basics, "1", false, "Level 1", true},   // nothing stored
        {Category::Eyelid, "5", false, "Level 5", true},
        {Category::Lacrimal, nullptr, true, "", false},    // all five done
    };
    for (const auto& c : cases) {
        const std::string tag = NamesOf(c.category).tag;
        SCOPED_TRACE(tag);
        EXPECT_EQ(Visible("circly" + tag), !c.crown);
        EXPECT_EQ(Visible("crown" + tag), c.crown);
        // Null marks the crowned case, where the circle is hidden and its text does not matter.
        if (c.circleText) {
            EXPECT_EQ(TextValue(Obj("circlyText" + tag)), c.circleText);
        }

        Tap(tag + "/LessonButton");
        const std::string box = Box(c.category);
        ASSERT_TRUE(Visible(box));
        EXPECT_EQ(GM().currentCategory, c.category);
        // For the finished category this is 6, one past the last playable level, so currentLevel
        // can hold a value that has no questions to start.
        EXPECT_EQ(ToInt(GM().currentLevel), CLP().LevelOf(c.category));
        EXPECT_EQ(TextValue(Obj(box + "/LevelText")), c.label);
        EXPECT_EQ(Visible(box + "/StartButton"), c.startShown);
        EXPECT_EQ(Visible(box + "/AllLevelsCompletedText"), !c.startShown);
        EXPECT_EQ(Visible(box + "/StartButtonBlockingImage"), c.startShown);
        Tap(tag + "/LessonButton");  // closed again, so the next icon is not beneath it
        EXPECT_FALSE(Visible(box));
        EXPECT_EQ(GM().currentCategory, c.category) << "closing still selects";
    }
}

// The redraw depends on lessonsCanvas being visible: with the map hidden it leaves both the circle
// and the box label alone. Code that changes a level must therefore show the map first and redraw
// afterwards. Here the level goes from 1 to 3, and the 3 appears only with the second redraw.
TEST_F(MapTest, ARedrawWhileTheMapIsHiddenKeepsTheOldNumbers) {
    StartPastSplash();
    Tap("Basics/LessonButton");
    Obj("lessonsCanvas").Hide();
    CLP().BasicsLVL = 3;
    CirclyLevelIndicator::CLI->CirclyLevelIndicatorCheck();
    EXPECT_EQ(TextValue(Obj("circlyTextBasics")), "1");
    EXPECT_EQ(TextValue(Obj("PopupBoxBasics/LevelText")), "Level 1");

    // Back on the map, as a finished level leaves it: the redraw also updates the open box.
    Obj("lessonsCanvas").Show();
    CirclyLevelIndicator::CLI->CirclyLevelIndicatorCheck();
    EXPECT_EQ(TextValue(Obj("circlyTextBasics")), "3");
    EXPECT_EQ(TextValue(Obj("PopupBoxBasics/LevelText")), "Level 3");

    // The last level done with the box still open: no start button to a level that is not there.
    CLP().BasicsLVL = 6;
    CirclyLevelIndicator::CLI->CirclyLevelIndicatorCheck();
    EXPECT_TRUE(Visible("crownBasics"));
    EXPECT_EQ(TextValue(Obj("PopupBoxBasics/LevelText")), "");
    EXPECT_TRUE(Visible("PopupBoxBasics/AllLevelsCompletedText"));
    EXPECT_FALSE(Visible("PopupBoxBasics/StartButton"));
}

TEST_F(MapTest, OneBoxIsOpenAtATimeAndTheGroundClosesIt) {
    StartPastSplash();
    Tap("Lacrimal/LessonButton");
    EXPECT_TRUE(Visible("PopupLacrimal"));
    Tap("Basics/LessonButton");  // above Lacrimal, so not beneath its box
    EXPECT_TRUE(Visible("PopupBoxBasics"));
    EXPECT_FALSE(Visible("PopupLacrimal"));
    EXPECT_EQ(GM().currentCategory, Category::Basics);

    // The next icon moves down out of the open box's way and takes a tap at once.
    Tap("Basics2/LessonButton");
    EXPECT_TRUE(Visible("PopupEyelids"));
    EXPECT_FALSE(Visible("PopupBoxBasics"));

    // Empty map closes the box.
    Rect view = Obj("LessonPath").WorldRect();
    // The point lies 20 units in from the view's top left corner, clear of the icons and of the
    // open box.
    EXPECT_EQ(world->TapAt({view.x + 20, view.y + 20}), TapResult::Done);
    EXPECT_FALSE(Visible("PopupEyelids"));
}

TEST_F(MapTest, BoxesHandedOverInTheListAreClosedToo) {
    BuildScene(*world, testing::FixtureBank().bank);
    Object& extra = world->Root().CreateChild("ExtraBox");
    auto* boxes = Obj("PopUpBoxes").Get<PopUpBoxes>();
    // The box has to be in the list before Activate, because that is when the scene's own boxes
    // are appended.
    boxes->popupboxList.push_back(&extra);
    world->Activate();
    // One box handed over plus the 19 of the scene. The handed-over one keeps its place at the
    // front, and the others follow from Basics to Trauma.
    ASSERT_EQ(boxes->popupboxList.size(), 20u);
    EXPECT_EQ(boxes->popupboxList.front(), &extra);
    EXPECT_EQ(boxes->popupboxList[1], &Obj("PopupBoxBasics"));
    EXPECT_EQ(boxes->popupboxList.back(), &Obj("PopupTrauma"));
    Advance(3.1);
    Tap("Basics/LessonButton");
    EXPECT_FALSE(extra.IsShown());
}

TEST_F(MapTest, AnIconTapClosesTheSettingsPanel) {
    StartPastSplash();
    Tap("SettingsButton");
    ASSERT_TRUE(Visible("settingsPanel"));
    // The panel covers the map, so the icon's operation is called as its tap would.
    Obj("Basics/LessonButton").Get<LessonButton>()->SpawnPopUpBox();
    EXPECT_FALSE(Visible("settingsPanel"));
}

// ---- launchers ----

struct LaunchTest : MapTest {
    // A record of no level, so a test can tell whether the run set-up emptied the pool.
    void PlantMarker() {
        QP().availableQuestions = {MakeQuestion<MultipleChoiceQuestion>("marker", "", "", "", "", "", "")};
    }
    // Needs PlantMarker just before the launch. Run set-up refills the pool and showing a question
    // may take from it, so an empty pool counts as set up too; only a marker still in front means
    // that nothing ran.
    bool SetUpRan() {
        auto& a = QP().availableQuestions;
        return a.empty() || NameOf(*a.front()) != "marker";
    }
    bool OnAQuestionScreen() {
        for (const char* s : {"questionsCanvas", "FillTheGapCanvas", "multipleChoicePhotoCanvas", "pairsCanvas"})
            if (Visible(s)) return true;
        return false;
    }
};

TEST_F(LaunchTest, StartPlaysTheLevelReachedAndEndsALeftoverTestMode) {
    prefs.SetInt("Basics2LVL", 3);
    StartPastSplash();
    Tap("Basics2/LessonButton");
    // Both values are wrong on purpose: the start button has to replace the mode and the category,
    // not trust what an earlier screen left.
    GM().testMode = TestMode::Enabled;  // left by a test notice
    GM().currentCategory = Category::Trauma;  // the box's own tag decides
    PlantMarker();
    Tap("PopupEyelids/StartButton");
    EXPECT_EQ(GM().currentCategory, Category::Eyelid);
    EXPECT_EQ(GM().currentLevel, Level::three);
    EXPECT_EQ(GM().testMode, TestMode::Disabled);
    EXPECT_TRUE(SetUpRan());
    EXPECT_FALSE(Visible("lessonsCanvas"));
    EXPECT_TRUE(OnAQuestionScreen());
    ASSERT_TRUE(QD().questionToDisplay);
    // "Eyelids 3." is ten characters long, so the comparison covers the box's category and the
    // level but not which question of that level was drawn.
    EXPECT_EQ(testing::OriginOf(*QD().questionToDisplay).substr(0, 10), "Eyelids 3.");
}

TEST_F(LaunchTest, TestNeedsACompletedLevelAndFindsTheCategoryByItsEnumeratorName) {
    struct Case {
        Category category;
        int level;
        bool starts;
    };
    // The level is the one reached, not the one completed. At 1 nothing is finished and the test
    // is refused; at 2 level 1 is done, which is enough, and 6 still counts although no level is
    // left to play.
    const Case cases[] = {
        {Category::Basics, 1, false},
        {Category::Basics, 2, true},
        {Category::Basics, 6, true},
        {Category::Eyelid, 2, true},  // tag "Basics2", enumerator "Eyelid", level in Basics2LVL
    };
    StartPastSplash();
    for (const auto& c : cases) {
        const std::string tag = NamesOf(c.category).tag;
        SCOPED_TRACE(tag + " at level " + std::to_string(c.level));
        // A case that starts a run leaves the map hidden and a question screen up, so the screens
        // are put back by hand before the next one.
        Obj("lessonsCanvas").Show();
        Obj("testWarningAboveLevelCanvas").Hide();
        for (const char* s : {"questionsCanvas", "FillTheGapCanvas", "multipleChoicePhotoCanvas", "pairsCanvas"})
            Obj(s).Hide();
        *CLP().Field(c.category) = c.level;
        // An icon tap toggles its box. With the box left open by the previous case, the tap below
        // would close it and the test button could not be reached.
        PopUpBoxes::Instance->DeactivatePopupBoxes();
        Tap(tag + "/LessonButton");
        PlantMarker();
        Tap(Box(c.category) + "/TestButton");
        auto* test = Obj(Box(c.category) + "/TestButton").Get<TestButton>();
        // After the tap categoryTag holds the enumerator's name, not the tag of the icon: "Eyelid"
        // where the icon says "Basics2".
        EXPECT_EQ(test->categoryTag, NamesOf(c.category).enumName);
        // Test mode is switched on even when the test is refused, which is why the ordinary start
        // button has to switch it off again.
        EXPECT_EQ(GM().testMode, TestMode::Enabled);
        EXPECT_EQ(GM().currentCategory, c.category);
        EXPECT_EQ(ToInt(GM().currentLevel), c.level);
        EXPECT_EQ(SetUpRan(), c.starts);
        EXPECT_EQ(Visible("testWarningAboveLevelCanvas"), !c.starts);
        EXPECT_EQ(Visible("lessonsCanvas"), !c.starts);
        EXPECT_EQ(OnAQuestionScreen(), c.starts);
        if (!c.starts) Tap("testWarningAboveLevelCanvas/OkButton");
        EXPECT_FALSE(Visible("testWarningAboveLevelCanvas"));
    }
}

TEST_F(LaunchTest, TheTestButtonsLessonIconOperationNeverMatchesEyelid) {
    StartPastSplash();
    Tap("Basics2/LessonButton");
    auto* test = Obj("PopupEyelids/TestButton").Get<TestButton>();
    test->onClickTest();  // level 1: only the notice, but the name is kept
    ASSERT_EQ(test->categoryTag, "Eyelid");
    // Orbit is a value the call would overwrite if it found a match. "Eyelid" equals no category's
    // tag, so the selection stays; Lacrimal below has the same text for both names and is
    // selected.
    GM().currentCategory = Category::Orbit;
    test->onClickLessonIcon();
    EXPECT_EQ(GM().currentCategory, Category::Orbit);

    auto* lacrimal = Obj("PopupLacrimal/TestButton").Get<TestButton>();
    lacrimal->categoryTag = "Lacrimal";  // enumerator and tag are the same text here
    lacrimal->onClickLessonIcon();
    EXPECT_EQ(GM().currentCategory, Category::Lacrimal);
}

TEST_F(LaunchTest, FavouritesWithNoneMarkedShowTheNoticeOverTheMap) {
    StartPastSplash();
    Tap("Basics/LessonButton");
    Tap("PopupBoxBasics/FavoritesButton");
    EXPECT_TRUE(log.Contains("You have no questions marked as favorite!"));
    EXPECT_TRUE(Visible("lessonsCanvas"));
    EXPECT_TRUE(Visible("FavoriteNoAddedQuestionsCanvas"));
    EXPECT_FALSE(OnAQuestionScreen());
    // The level has already become favorite when the notice appears, so the level held before is
    // kept in previousLevel. The notice's OK button is given the favourites button that raised it.
    EXPECT_EQ(GM().currentLevel, Level::favorite);
    EXPECT_EQ(Obj("PopupBoxBasics/FavoritesButton").Get<StartFavorites>()->previousLevel, Level::one);
    EXPECT_EQ(Obj("FavoriteNoAddedQuestionsCanvas/OkButton").Get<OkNoQuestionsAsFavorites>()->startFavoritesButton,
              &Obj("PopupBoxBasics/FavoritesButton"));
    Tap("FavoriteNoAddedQuestionsCanvas/OkButton");
    EXPECT_FALSE(Visible("FavoriteNoAddedQuestionsCanvas"));
}

// A key that two questions of one category share, if the bank has one.
std::optional<std::pair<Category, std::string>> SharedKey() {
    for (const auto& row : CategoryTable()) {
        // A new set for each category, so a key repeated in two different categories does not
        // count. insert reports false in second when the key was already there, and the first such
        // key is returned.
        std::set<std::string> seen;
        for (const auto& level : KeyTable()[static_cast<size_t>(ToInt(row.category))])
            for (const auto& slot : level)
                if (!seen.insert(slot.key).second) return std::pair{row.category, slot.key};
    }
    return std::nullopt;
}

TEST_F(LaunchTest, FavouritesPlayTheMarkedQuestionsAndASharedKeyBringsBoth) {
    // The indices are category, level and slot, the last two counted from zero: [3][2] is the
    // third question of level 4.
    const std::string single = KeyTable()[ToInt(Category::Orbit)][3][2].key;  // level 4, whatever Orbit's level
    // A favourite is a pref whose name and value are both the question's key.
    prefs.SetString(single, single);
    auto shared = SharedKey();
    ASSERT_TRUE(shared) << "the bank is expected to share a few keys";
    prefs.SetString(shared->second, shared->second);
    StartPastSplash();

    Tap("Orbit/LessonButton");
    Tap("PopupOrbit/FavoritesButton");
    EXPECT_EQ(GM().currentCategory, Category::Orbit);
    EXPECT_EQ(GM().currentLevel, Level::favorite);
    EXPECT_FALSE(Visible("lessonsCanvas"));
    ASSERT_TRUE(QD().questionToDisplay);
    EXPECT_EQ(NameOf(*QD().questionToDisplay), single);
    // The question on screen has been taken out of the list. With the shared key below, two
    // questions match, so one is shown and one remains.
    EXPECT_TRUE(QP().favoriteList.empty()) << "one marked question: the one on screen";

    // The shared key's category, started the way the box does it.
    GM().currentCategory = Category::Basics;
    auto* favorites = Obj(Box(shared->first) + "/FavoritesButton").Get<StartFavorites>();
    favorites->OnClick();
    ASSERT_TRUE(QD().questionToDisplay);
    EXPECT_EQ(NameOf(*QD().questionToDisplay), shared->second);
    ASSERT_EQ(QP().favoriteList.size(), 1u);
    EXPECT_EQ(NameOf(*QP().favoriteList.front()), shared->second);
}

TEST(StartButtonAlone, MissingScreensAreLoggedAtStart) {
    // A local fixture is created by hand, outside TEST_F. TestBody is overridden because it is
    // pure virtual in ::testing::Test, and googletest does not call SetUp on an object made this
    // way.
    struct Bare : WorldFixture {
        void TestBody() override {}
    } f;
    auto& group = f.world->Root().CreateChild("Cornea", {}, "Cornea");
    // The button sits three levels below the group and still has to pick up "Cornea" as its
    // categoryTag.
    auto& start = group.CreateChild("Box").CreateChild("Card").CreateChild("StartButton");
    auto& button = start.Add<StartButton>();
    f.world->Activate();
    EXPECT_TRUE(f.log.Contains("Question Canvas not set"));
    EXPECT_EQ(f.log.Lines().size(), 2u) << "one line for each missing screen";
    EXPECT_EQ(button.categoryTag, "Cornea");
    EXPECT_EQ(button.categoryTag2, "");
}

// ---- favourite marking ----

struct FavoriteTest : AppTest {
    // Shows the question screen without starting a run, so each test puts its own question there.
    // OnScreen changes only the pointer that the favourite button works from; the texts on the
    // screen are not redrawn.
    void SetUp() override {
        AppTest::SetUp();
        StartPastSplash();
        Obj("lessonsCanvas").Hide();
        Obj("questionsCanvas").Show();
    }
    void OnScreen(QuestionPtr q) { QD().questionToDisplay = std::move(q); }
    static constexpr const char* kButton = "questionsCanvas/MarkFavoriteButton";
};

TEST_F(FavoriteTest, ATapTogglesTheEntryAndTheNoticeStaysFor125sAfterTheLastTap) {
    OnScreen(MakeQuestion<MultipleChoiceQuestion>("bas11", "i", "c", "a", "b", "d", "e"));
    Tap(kButton);
    EXPECT_EQ(prefs.GetString("bas11"), "bas11");
    EXPECT_TRUE(Shows(kButton, "UI/FavColor"));
    EXPECT_TRUE(Visible("addedToFavoritesText"));
    EXPECT_FALSE(Visible("removedFromFavoritesText"));
    EXPECT_TRUE(log.Contains("question marked as favorite"));

    // At 60 frames a second, 1.25 s are 75 frames. The first notice is 60 frames old here and
    // still up when the second tap replaces it.
    Advance(1.0);
    EXPECT_TRUE(Visible("addedToFavoritesText"));
    Tap(kButton);  // within the 1.25 s
    EXPECT_FALSE(prefs.HasKey("bas11"));
    EXPECT_TRUE(Shows(kButton, "UI/FavNoColor"));
    EXPECT_FALSE(Visible("addedToFavoritesText"));
    EXPECT_TRUE(Visible("removedFromFavoritesText"));
    EXPECT_TRUE(log.Contains("question removed from favoritezzzzzzzzzzzzzzzz"));

    // Now 69 frames after the second tap, short of 75, though the first tap's time is long over.
    // The 9 frames below make 78, and the notice is gone.
    Advance(1.15);  // 2.15 s after the first tap: the count started again
    EXPECT_TRUE(Visible("removedFromFavoritesText"));
    Advance(0.15);
    EXPECT_FALSE(Visible("removedFromFavoritesText"));
    EXPECT_FALSE(Visible("addedToFavoritesText"));
}

TEST_F(FavoriteTest, TwoQuestionsWithOneKeyShareTheMark) {
    OnScreen(MakeQuestion<PairsQuestion>("lac22", "i", "c", "1", "2", "3", "4", "5", "6"));
    Tap(kButton);
    EXPECT_TRUE(prefs.HasKey("lac22"));

    // The other question of that key is listed with it, and its tap takes the mark off both.
    auto photo = MakeQuestion<MultipleChoicePhotoQuestion>("lac22", "i", nullptr, "a", "b", "c", "e");
    QP().availableQuestions = {QD().questionToDisplay, photo,
                               MakeQuestion<MultipleChoiceQuestion>("lac23", "i", "c", "a", "b", "d", "e")};
    // Cleared first so that the count comes from this fill alone. Two of the three questions carry
    // the marked key; lac23 does not and is left out.
    QP().favoriteList.clear();
    QP().FillFavoritesList();
    EXPECT_EQ(QP().favoriteList.size(), 2u);
    OnScreen(photo);
    Tap(kButton);
    EXPECT_FALSE(prefs.HasKey("lac22"));
}

TEST_F(FavoriteTest, ANoticeGoesWithTheScreenItWasRaisedOn) {
    OnScreen(MakeQuestion<MultipleChoiceQuestion>("bas12", "i", "c", "a", "b", "d", "e"));
    Tap(kButton);
    ASSERT_TRUE(Visible("addedToFavoritesText"));
    // The next question is of another kind before 1.25 s are up.
    Obj("questionsCanvas").Hide();
    Obj("FillTheGapCanvas").Show();
    // Six frames are far fewer than the notice's 75, so it is the change of screen and not the
    // timer that removes it.
    Advance(0.1);
    EXPECT_FALSE(Visible("addedToFavoritesText"));
}

TEST_F(FavoriteTest, WithoutAShownFavouriteButtonNothingIsMarked) {
    Obj("questionsCanvas").Hide();
    // Called directly, because a hidden button takes no tap. Without a shown favourite button the
    // call must leave the prefs untouched as well as the notice.
    PlayerPrefManager::MarkUnmarkFavorite("bas13");
    EXPECT_FALSE(prefs.HasKey("bas13"));
    EXPECT_FALSE(Visible("addedToFavoritesText"));
}

TEST(ReviewButtonText, NothingDueSaysWhenTheNextQuestionIs) {
    const int64_t now = 1'750'000'000, hour = 3600;
    struct Case {
        std::optional<int64_t> wait;
        const char* when;
    };
    // Waits are rounded up, and the cases sit on the edges. Exactly 3600 s is "in an hour" and one
    // second more is "in 2 hours". Hours are used up to and including 36; one second beyond that
    // is just over a day and a half and becomes "in 2 days". One second short of 21 days still
    // reads as 21.
    const Case cases[] = {
        {std::nullopt, nullptr},  {30 * 60, "within the hour"}, {hour, "in an hour"},       {hour + 1, "in 2 hours"},
        {24 * hour, "in 24 hours"}, {36 * hour, "in 36 hours"}, {36 * hour + 1, "in 2 days"}, {3 * Clock::kDay, "in 3 days"},
        {21 * Clock::kDay - 1, "in 21 days"},
    };
    for (const auto& c : cases) {
        // An empty due time means that no question is waiting at all, which has its own sentence,
        // not a wait of zero.
        const std::string text = ReviewButton::NothingDueText(now, c.wait ? std::optional(now + *c.wait) : std::nullopt);
        if (!c.when)
            EXPECT_EQ(text, "Nothing to review yet. A question you miss comes back here a day later.");
        else
            EXPECT_EQ(text, std::string("Nothing to review now. The next question is due ") + c.when + ".");
    }
}

}  // namespace
}  // namespace fovea
