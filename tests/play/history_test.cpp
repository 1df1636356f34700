// Every answer of a run goes into the stored history: its question, time, verdict, whether it
// was the question's first try in the run, and the kind of run.
#include "support/app_fixture.h"

namespace fovea::testing {
namespace {

struct HistoryRuns : GameplayTest {
    void SetUp() override {
        GameplayTest::SetUp();
        // The lambda reads the member at every call, so a test sets the time stored with an answer
        // just by changing now.
        world->clock.SetSource([this] { return now; });
    }
    // Works for whichever kind of question is held, since the visitor needs only a name field. A
    // question must be up, because the pointer is followed unchecked.
    std::string Shown() { return std::visit([](const auto& q) { return q.name; }, *QD().questionToDisplay); }
    int64_t now = 1'800'000'000;
};

TEST_F(HistoryRuns, ARoundWithAMissRecordsTheMissAndTheLaterRightAnswerAsNoFirstTry) {
    StartRun(Category::Basics, Level::one);
    auto player = Player();
    std::vector<AnswerEntry> expected;
    bool missed = false;
    std::string missedKey;
    for (int step = 0; step < 30 && !player.LevelCompleteShown(); ++step) {
        const std::string key = Shown();
        // A new time for each answer means that a stale time or a swapped order breaks the
        // comparison after the loop.
        now += 10;
        if (!missed && QD().questionType != QuestionType::Pairs) {
            ASSERT_TRUE(player.AnswerWrong());
            missed = true;
            missedKey = key;
            expected.push_back({key, now, false, true, "level"});
        } else {
            ASSERT_TRUE(player.AnswerRight());
            // The missed question is the one that comes round again, so its right answer is stored
            // with firstTry false.
            expected.push_back({key, now, true, key != missedKey, "level"});
        }
        ASSERT_TRUE(player.Continue());
    }
    ASSERT_TRUE(player.LevelCompleteShown());
    EXPECT_EQ(prefs.Answers().entries, expected);
    EXPECT_EQ(expected.size(), 7u) << "six questions, one of them twice";
}

TEST_F(HistoryRuns, TheRunKindFollowsTheLauncherAndEachRunStartsItsOwnFirstTries) {
    struct Case {
        Level level;
        TestMode mode;
        const char* run;
    } cases[] = {
        {Level::one, TestMode::Disabled, "level"},
        {Level::two, TestMode::Enabled, "test"},
        {Level::one, TestMode::Disabled, "level"},  // the same questions again: first tries again
    };
    CLP().BasicsLVL = 3;
    for (const auto& c : cases) {
        // Entries pile up over the runs of this loop, so each case expects one more than before.
        const size_t before = prefs.Answers().entries.size();
        StartRun(Category::Basics, c.level, c.mode);
        ASSERT_TRUE(Player().AnswerRight());
        auto entries = prefs.Answers().entries;
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_EQ(entries.back().run, c.run);
        EXPECT_TRUE(entries.back().firstTry) << c.run;
    }

    // A favourites run of one marked question.
    StartRun(Category::Basics, Level::one);
    // The level run serves only to learn a real key. With that one key marked, the favourites run
    // can draw nothing else, so its entry is known in full.
    const std::string key = Shown();
    prefs.SetString(key, key);
    StartRun(Category::Basics, Level::favorite);
    ASSERT_TRUE(Player().AnswerRight());
    EXPECT_EQ(prefs.Answers().entries.back(), (AnswerEntry{key, now, true, true, "favourites"}));
}

}  // namespace
}  // namespace fovea
