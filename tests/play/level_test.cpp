// Whole runs played by taps: normal levels, tests, favourites runs and leaving early.
#include <set>

#include "content/key_table.h"
#include "support/app_fixture.h"
#include "state/categories.h"

namespace fovea::testing {
namespace {


// Text, photo and fill-the-gap questions are each missed once, while pairs have no wrong answer to
// give. Six right and three wrong answers make nine questions shown, and the counts after the loop
// add up to that.
TEST_F(GameplayTest, NormalLevelWithAWrongAnswerOfEveryKindEndsAtTheSixthRightAnswer) {
    // Eyelid level 1 holds all four kinds: three text, one photo, one fill-the-gap, one pairs.
    StartRun(Category::Eyelid, Level::one);
    auto player = Player();
    // StartRun has already drawn the first question, so five of the level's six are left.
    EXPECT_EQ(QP().availableQuestions.size(), 5u);
    for (const auto& q : QP().availableQuestions) EXPECT_EQ(OriginOf(*q).rfind("Eyelids 1.", 0), 0u) << OriginOf(*q);

    // The bar after 0 to 6 right answers.
    const float expected[] = {0.05f, 0.2167f, 0.3833f, 0.55f, 0.7167f, 0.8833f, 1.0f};
    std::set<QuestionType> answeredWrong;
    int rights = 0, wrongs = 0, shown = 1;
    // The limit of 30 ends a run that never completes; the assertion after the loop then reports
    // it.
    while (!player.LevelCompleteShown() && shown < 30) {
        // The counter goes up with each question shown, also after a wrong answer, so it runs
        // ahead of the right answers.
        ASSERT_EQ(LP().numberOfDisplayedQuestions, shown);
        const QuestionType type = QD().questionType;
        // Taken before the answer, so that the check on the pool can tell that the very same
        // question object went back, not an equal copy.
        const QuestionPtr q = QD().questionToDisplay;
        if (type != QuestionType::Pairs && !answeredWrong.count(type)) {
            ASSERT_TRUE(player.AnswerWrong()) << "kind " << int(type);
            answeredWrong.insert(type);
            ++wrongs;
            ASSERT_FALSE(QP().availableQuestions.empty());
            EXPECT_EQ(QP().availableQuestions.back(), q) << "a wrong answer puts the question back";
            EXPECT_NEAR(Bar(), expected[rights], 1e-4) << "a wrong answer leaves the bar";
            EXPECT_EQ(LP().numberOfCorrectAnswers, rights);
        } else {
            ASSERT_TRUE(player.AnswerRight()) << "kind " << int(type);
            ++rights;
            if (rights < 6) {
                // The bar starts at 0.05 and gains a sixth per right answer: 0.05 + 1/6 = 0.2167
                // after one, 0.8833 after five. A sixth full step would give 1.05, but the bar
                // ends at 1.0, which is checked after the loop.
                EXPECT_NEAR(Bar(), expected[rights], 1e-4) << rights << " right";
            }
            EXPECT_EQ(LP().CompletedLevel(), rights == 6);
        }
        ASSERT_TRUE(player.Continue());
        ++shown;
    }
    ASSERT_TRUE(player.LevelCompleteShown());
    EXPECT_EQ(rights, 6);
    EXPECT_EQ(wrongs, 3);
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_EQ(LP().numberOfDisplayedQuestions, 0) << "reset by the answer that filled the bar";
    EXPECT_TRUE(QP().availableQuestions.empty());

    // One line per answer: eight answers leave the level open and the ninth completes it.
    EXPECT_EQ(log.Count("complete level? False"), 8u);
    EXPECT_EQ(log.Count("complete level? True"), 1u);
    // The two wrong-answer texts add up to the three misses, two of one and one of the other.
    EXPECT_EQ(log.Count("ARE YOU STUPID? THAT'S WRONG"), 2u);
    EXPECT_EQ(log.Count("That's WRONGGG"), 1u);
    EXPECT_EQ(log.Count("You played through the whole level!!!!"), 1u);
    EXPECT_EQ(log.Count("CORRECTzzzz!"), 1u);
    EXPECT_EQ(log.Count("Corect ANSWER!!!!"), 1u);
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("Questions in this level: ", 0) == 0) {
            EXPECT_EQ(line.text, "Questions in this level: 6") << "the first draw counts the whole level";
            break;
        }
    }
    EXPECT_EQ(CountPlayed("Audio/wrong2"), 3u);
    EXPECT_EQ(CountPlayed("Audio/correct"), 6u);
    EXPECT_EQ(PlayedSounds().back(), "Audio/tada");

    for (Object* s : {QD().questionsCanvas, QD().FillTheGapCanvas, QD().multipleChoicePhotoCanvas, QD().pairsCanvas})
        EXPECT_FALSE(s->IsShown()) << s->name;
    EXPECT_FALSE(LP().progressBarCanvas->IsShown());
    // Checked before the tap on the level-complete screen, so the single request found after it
    // must come from that tap.
    EXPECT_EQ(platform.persistentStorageRequests, 0);

    ASSERT_TRUE(player.ContinueFromLevelComplete());
    EXPECT_EQ(platform.persistentStorageRequests, 1) << "a played level asks the browser to keep the storage";
    EXPECT_FALSE(QD().LessonCompleteCanvas->IsShown());
    ASSERT_NE(QD().lessonsCanvas, nullptr);
    EXPECT_TRUE(QD().lessonsCanvas->IsVisible());
    // Eyelid progress is held under the name Basics2LVL, both in the progress object and in the
    // stored settings.
    EXPECT_EQ(CLP().Basics2LVL, 2);
    EXPECT_EQ(prefs.GetInt("Basics2LVL"), 2);
    EXPECT_FALSE(log.Contains("category completed = true"));
    // The category screen comes with a delay when it comes at all, so its absence is tested again
    // a second later, well past the time at which the level five test sees it.
    Advance(1);
    EXPECT_FALSE(QD().categoryCompletedCanvas->IsShown());

    RestartApp();
    EXPECT_EQ(CLP().Basics2LVL, 2) << "the raised level is read back after a restart";
}

TEST_F(GameplayTest, PassingLevelFiveShowsTheCategoryCompletedScreenLater) {
    // The stored level has to match the level played here for the pass to raise it from 5 to 6.
    CLP().BasicsLVL = 5;
    StartRun(Category::Basics, Level::five);
    auto player = Player();
    ASSERT_TRUE(player.PlayToLevelComplete());
    ASSERT_TRUE(player.ContinueFromLevelComplete());
    EXPECT_EQ(CLP().BasicsLVL, 6);
    EXPECT_EQ(prefs.GetInt("BasicsLVL"), 6);
    EXPECT_TRUE(log.Contains("category completed = true"));
    // The flag is only a pending mark: it is set by the tap and is down again once the delayed
    // screen is up.
    EXPECT_TRUE(QD().categoryCompleted);

    // Half a second is 30 frames and the next 0.2 seconds are 12 more, so the screen must appear
    // between frame 31 and frame 42.
    Advance(0.5);
    EXPECT_FALSE(QD().categoryCompletedCanvas->IsShown());
    Advance(0.2);
    EXPECT_TRUE(QD().categoryCompletedCanvas->IsVisible());
    EXPECT_FALSE(QD().categoryCompleted);
    ASSERT_TRUE(player.Tap(QD().categoryCompletedCanvas->FindDescendant("CloseButton")));
    EXPECT_FALSE(QD().categoryCompletedCanvas->IsShown());
}

TEST_F(GameplayTest, ATestKeepsTheLevelAndEndsTestMode) {
    CLP().BasicsLVL = 2;
    StartRun(Category::Basics, Level::two, TestMode::Enabled);
    auto player = Player();
    EXPECT_TRUE(QP().availableQuestions.empty()) << "a Basics test at level 2 moves all of level 1";
    // All six level 1 questions went to the test list and one of them is already on screen, which
    // leaves five.
    ASSERT_EQ(QP().testList.size(), 5u);

    const QuestionPtr q = QD().questionToDisplay;
    ASSERT_TRUE(player.AnswerWrong());
    // In a test the missed question returns to the test list, 5 + 1 = 6, and not to the available
    // list, which the next draw would not use.
    EXPECT_EQ(QP().testList.size(), 6u);
    EXPECT_EQ(QP().testList.back(), q);
    EXPECT_TRUE(QP().availableQuestions.empty());
    ASSERT_TRUE(player.Continue());

    ASSERT_TRUE(player.PlayToLevelComplete());
    EXPECT_EQ(LP().numberOfCorrectAnswers, 6);
    ASSERT_TRUE(player.ContinueFromLevelComplete());
    EXPECT_EQ(CLP().BasicsLVL, 2);
    EXPECT_EQ(GM().testMode, TestMode::Disabled);
    // The level was set only in memory above, so a 2 in the settings shows that the end of the run
    // wrote it. The default of -1 would give away a missing entry.
    EXPECT_EQ(prefs.GetInt("BasicsLVL", -1), 2) << "the unchanged level is still written";
}

TEST_F(GameplayTest, AFavouritesRunEndsExactlyAtItsLastMarkedQuestion) {
    // Basics has 30 distinct keys, so marking the first N gives a run of N questions.
    std::vector<std::string> keys;
    for (const auto& level : KeyTable()[0])
        for (const auto& slot : level) keys.push_back(slot.key);
    ASSERT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 30u);

    // Adding 1/n up n times in floating point need not give exactly 1, so these sizes check that
    // the run ends neither one answer early nor one late.
    for (int n : {1, 3, 4, 19, 20, 21, 30}) {
        SCOPED_TRACE("favourites: " + std::to_string(n));
        // The settings live on through all rounds of this loop, so marks from the round before
        // must go first.
        for (const auto& k : keys) prefs.DeleteKey(k);
        for (int i = 0; i < n; ++i) prefs.SetString(keys[i], keys[i]);
        // Zero is a value the run would visibly change if it wrote its own question count here.
        GM().questionsPerLevel = 0;
        log.Clear();
        StartRun(Category::Basics, Level::favorite);
        auto player = Player();
        EXPECT_TRUE(log.Contains("Favorites in this caregory: " + std::to_string(n)));
        // The 30 questions stay whole although one is already on screen, because a favourites run
        // draws from the favourites list.
        EXPECT_EQ(QP().availableQuestions.size(), 30u);
        EXPECT_EQ(LP().barProgressIncrement, 1.0f / static_cast<float>(n));
        EXPECT_EQ(GM().questionsPerLevel, 0) << "a favourites run leaves the questions per level";

        bool wrongDone = false;
        int rights = 0;
        // Allows one right answer more than n, so a run that fails to end stops here instead of
        // looping on.
        while (!player.LevelCompleteShown() && rights <= n) {
            if (!wrongDone && QD().questionType != QuestionType::Pairs) {
                // The question on screen has already left the list, so a miss makes the list grow
                // by exactly one.
                const size_t before = QP().favoriteList.size();
                ASSERT_TRUE(player.AnswerWrong());
                EXPECT_EQ(QP().favoriteList.size(), before + 1) << "back into the favourites list";
                wrongDone = true;
            } else {
                ASSERT_TRUE(player.AnswerRight());
                ++rights;
                ASSERT_EQ(LP().CompletedLevel(), rights == n) << "after " << rights << " right answers";
            }
            ASSERT_TRUE(player.Continue());
        }
        EXPECT_EQ(rights, n) << "every marked question is asked and answered right once";
        EXPECT_TRUE(QP().favoriteList.empty());
        ASSERT_TRUE(player.ContinueFromLevelComplete());
        EXPECT_EQ(CLP().BasicsLVL, 1) << "a favourites run raises no level";
    }
}

TEST_F(GameplayTest, AFavouritesRunWithNothingMarkedShowsTheNoticeAndStartsNothing) {
    prefs.SetString("orb23", "orb23");  // an Orbit key is no Eyelid favourite
    prefs.SetString("lids13", "");      // an empty entry marks nothing
    StartRun(Category::Eyelid, Level::favorite);
    EXPECT_TRUE(log.Contains("You have no questions marked as favorite!"));
    EXPECT_TRUE(QP().favoriteList.empty());
    // The five levels are built even so; it is the empty favourites list that stops the run.
    EXPECT_EQ(QP().availableQuestions.size(), 30u);
    EXPECT_FALSE(LP().progressBarCanvas->IsShown()) << "the bar is not started";
    EXPECT_EQ(LP().numberOfDisplayedQuestions, 0) << "no question is drawn";
    EXPECT_EQ(Player().Screen(), nullptr);
    ASSERT_NE(QD().lessonsCanvas, nullptr);
    // StartRun hid the map, so finding it shown proves that the refused run brought it back.
    EXPECT_TRUE(QD().lessonsCanvas->IsShown());
    ASSERT_NE(QD().FavoriteNoAddedQuestionsCanvas, nullptr);
    EXPECT_TRUE(QD().FavoriteNoAddedQuestionsCanvas->IsShown());
}

TEST_F(GameplayTest, LeavingMidRunSavesNothingAndTheNextRunStartsClean) {
    // The level goes into the settings and the restart reads it from there, so memory and storage
    // agree before the run.
    prefs.SetInt("Basics2LVL", 3);
    RestartApp();
    // Both fill-the-gap questions of Eyelid and one text question.
    for (const char* key : {"lids16", "lids27", "lids13"}) prefs.SetString(key, key);
    StartRun(Category::Eyelid, Level::favorite);
    auto player = Player();
    // Two of the three marked questions are of the wanted kind, so at most one right answer is
    // needed and the run cannot end inside this loop.
    while (QD().questionType != QuestionType::FillTheGap) {
        ASSERT_TRUE(player.AnswerRight());
        ASSERT_TRUE(player.Continue());
    }
    // Two labels placed, a third picked up, then the user leaves.
    auto* ftg = std::get_if<FillTheGapQuestion>(QD().questionToDisplay.get());
    ASSERT_TRUE(ftg);
    ASSERT_TRUE(player.Tap(player.SlotWithText(QD().FtgAnswers(), ftg->ans1)));
    ASSERT_TRUE(player.Tap(QD().ftgGap1));
    ASSERT_TRUE(player.Tap(player.SlotWithText(QD().FtgAnswers(), ftg->ans2)));
    ASSERT_TRUE(player.Tap(QD().ftgGap2));
    // This label is picked up but put on no gap, which leaves a selection pending when the user
    // goes.
    ASSERT_TRUE(player.Tap(player.SlotWithText(QD().FtgAnswers(), ftg->ans3)));
    const auto favouritesLeft = QP().favoriteList;
    // Both copies are taken right before leaving, so an earlier right answer in this run cannot
    // disturb the comparisons.
    const auto storedBefore = prefs.All();

    ASSERT_TRUE(player.Tap(QD().FillTheGapCanvas->FindDescendant("XButton")));
    EXPECT_EQ(player.Screen(), nullptr);
    EXPECT_EQ(platform.persistentStorageRequests, 0) << "a run left early is no played level";
    ASSERT_NE(QD().lessonsCanvas, nullptr);
    EXPECT_TRUE(QD().lessonsCanvas->IsVisible());
    EXPECT_TRUE(QP().availableQuestions.empty());
    EXPECT_TRUE(QP().testList.empty());
    EXPECT_EQ(QP().favoriteList, favouritesLeft) << "the favourites list is left as it was";
    // The run had set the current level to favorite; leaving replaces it with the 3 stored for
    // Eyelid.
    EXPECT_EQ(GM().currentLevel, Level::three) << "back to the category's stored level";
    EXPECT_EQ(prefs.All(), storedBefore);

    StartRun(Category::Eyelid, Level::three);
    // Leaving kept the old favourites, so it is the start of the next run that has to drop them.
    EXPECT_TRUE(QP().favoriteList.empty());
    EXPECT_EQ(QP().availableQuestions.size(), 5u);
    for (const auto& q : QP().availableQuestions) EXPECT_EQ(OriginOf(*q).rfind("Eyelids 3.", 0), 0u) << OriginOf(*q);
    EXPECT_EQ(QD().selectedAnswer, nullptr);
    // The two labels placed before leaving must not show up in the gaps of a later run.
    for (Object* gap : QD().FtgGaps()) EXPECT_EQ(TextValue(*gap), "") << gap->name;
}

}  // namespace
}  // namespace fovea::testing
