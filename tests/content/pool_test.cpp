/*
 * Tests how questions move between the pool's three lists. Drawing takes a question out of the
 * list chosen by the game manager's test mode and level, and addToQuestionLists puts one back by
 * the mode; the test list is filled by moving questions, the favourites list by sharing them.
 * Questions are told apart by pointer, because two records may have the same key. The log is part
 * of the checks, so it is cleared between steps.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/question_pool.h"
#include "state/game_manager.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

// The call contains the key, so a logged call shows which question was drawn.
QuestionPtr Mc(const std::string& key) {
    return MakeQuestion<MultipleChoiceQuestion>(key, "Choose the correct answer", "call of " + key, "a", "b", "c", "e");
}
QuestionPtr Pairs(const std::string& key) {
    return MakeQuestion<PairsQuestion>(key, "Tap the pairs", "", "1", "2", "3", "4", "5", "6");
}

// The game manager has to be there beside the pool, since its fields steer the draws. The log is
// cleared last, so that Lines()[0] is the first line a test causes and not one from the start of
// the world.
struct PoolTest : testing::WorldFixture {
    PoolTest() {
        auto& root = world->Root();
        root.CreateChild("CategoryLevelProgress").Add<CategoryLevelProgress>();
        gm = &root.CreateChild("GameManager").Add<GameManager>();
        pool = &root.CreateChild("QuestionPool").Add<QuestionPool>();
        world->Activate();
        log.Clear();
    }
    GameManager* gm;
    QuestionPool* pool;
};

TEST(Records, ConstructorsPlaceEveryArgumentAndBuildsAreDistinct) {
    MultipleChoiceQuestion q("k", "i", "q", "a", "b", "c", "e");
    EXPECT_EQ(q.name, "k");
    EXPECT_EQ(q.instructions, "i");
    EXPECT_EQ(q.call, "q");
    EXPECT_EQ(q.correctAns, "a");
    EXPECT_EQ(q.falseAns1, "b");
    EXPECT_EQ(q.falseAns2, "c");
    EXPECT_EQ(q.explanation, "e");
    EXPECT_EQ(q.type, QuestionType::MultipleChoice);

    // The number of arguments sets the pair count: 6, 8 or 10 texts give 3, 4 or 5 pairs, and the
    // texts not given stay unset.
    PairsQuestion three("p", "i", "", "1", "2", "3", "4", "5", "6");
    PairsQuestion four("p", "i", "c", "1", "2", "3", "4", "5", "6", "7", "8");
    PairsQuestion five("p", "i", "c", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10");
    EXPECT_EQ(three.pairNumber, 3);
    EXPECT_FALSE(three.pair7 || three.pair8 || three.pair9 || three.pair10);
    EXPECT_EQ(four.pairNumber, 4);
    EXPECT_EQ(*four.pair8, "8");
    EXPECT_FALSE(four.pair9 || four.pair10);
    EXPECT_EQ(five.pairNumber, 5);
    EXPECT_EQ(*five.pair10, "10");

    QuestionPtr a = Mc("x"), b = Mc("x");
    EXPECT_NE(a.get(), b.get());
    EXPECT_STREQ(RecordName(*Pairs("y")), "PairsQuestion");
}

TEST_F(PoolTest, EachModeDrawsFromItsListAndLogsAsItShould) {
    // Normal run: the count before the draw, then the call of a text question only.
    gm->testMode = TestMode::Disabled;
    gm->currentLevel = Level::three;
    pool->availableQuestions = {Mc("m1"), Mc("m2"), Mc("m3")};
    QuestionPtr q = pool->GetAvailableQuestion();
    ASSERT_TRUE(q);
    // The count is taken before the draw: it says 3 while 2 are left afterwards.
    EXPECT_EQ(log.Lines()[0].text, "Questions in this level: 3");
    EXPECT_EQ(pool->availableQuestions.size(), 2u);
    // Any of the three may be drawn, so the test checks only that the one returned is gone from
    // the list.
    for (auto& left : pool->availableQuestions) EXPECT_NE(left.get(), q.get());
    EXPECT_EQ(log.Lines().back().text, "call of " + NameOf(*q)) << "a text question's call follows the count";

    // Any other kind gives the count line alone.
    log.Clear();
    pool->availableQuestions = {Pairs("p2"), MakeQuestion<MultipleChoicePhotoQuestion>("i1", "", nullptr, "a", "b", "c", "e"),
                                MakeQuestion<FillTheGapQuestion>("f1", "", nullptr, "1", "2", "3", "4", "5", "6", "e")};
    for (int i = 0; i < 3; ++i) pool->GetAvailableQuestion();
    ASSERT_EQ(log.Lines().size(), 3u);
    // Three draws log 3, 2 and 1, with no call line between them.
    EXPECT_EQ(log.Lines()[2].text, "Questions in this level: 1");

    // Favourites: its own count line, nothing else.
    log.Clear();
    gm->currentLevel = Level::favorite;
    pool->favoriteList = {Mc("f1"), Mc("f2")};
    pool->GetAvailableQuestion();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Favorites in this caregory: 2");
    EXPECT_EQ(pool->favoriteList.size(), 1u);

    // Test: no count line, the call of a text question; test mode wins over the favourites level.
    log.Clear();
    gm->testMode = TestMode::Enabled;
    // The level is still favourites here, and one favourite is left; it must stay untouched by the
    // draw.
    pool->testList = {Mc("t1")};
    pool->GetAvailableQuestion();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "call of t1");
    EXPECT_EQ(pool->favoriteList.size(), 1u);

    // An empty list gives nothing and says so, instead of reading past the end.
    log.Clear();
    // The draw above took the only test question, so the test list is empty now.
    EXPECT_EQ(pool->GetAvailableQuestion(), nullptr);
    EXPECT_EQ(log.Lines().back().level, LogLevel::Error);
}

TEST_F(PoolTest, TestListTakesSixDistinctQuestionsAndLeavesTheRest) {
    for (int i = 0; i < 12; ++i) pool->availableQuestions.push_back(Mc("q" + std::to_string(i)));
    pool->FillTestList();
    EXPECT_EQ(pool->testList.size(), 6u);
    EXPECT_EQ(pool->availableQuestions.size(), 6u);
    // A set of pointers: 12 different ones over both lists show that no question was lost or put
    // in twice.
    std::set<const QuestionRecord*> all;
    for (auto& q : pool->testList) all.insert(q.get());
    for (auto& q : pool->availableQuestions) all.insert(q.get());
    EXPECT_EQ(all.size(), 12u);
    EXPECT_EQ(gm->questionsPerLevel, 6);

    gm->testMode = TestMode::Enabled;
    pool->availableQuestions.clear();
    // In test mode the question goes to the test list, 6 + 1 = 7; with the mode off, the next one
    // goes to the available list, emptied just before.
    pool->addToQuestionLists(Mc("back"));
    EXPECT_EQ(pool->testList.size(), 7u);
    gm->testMode = TestMode::Disabled;
    pool->addToQuestionLists(Mc("back"));
    EXPECT_EQ(pool->availableQuestions.size(), 1u);
}

TEST_F(PoolTest, FavouritesListTakesMarkedKeysOncePerRecord) {
    // A favourite is stored as a text under the question's own key. orb23 is marked too, but no
    // such question is available, so it must not appear in the list.
    prefs.SetString("lids26", "lids26");
    prefs.SetString("orb23", "orb23");
    prefs.SetString("lids17", "");  // present but empty: not a favourite for the list
    pool->availableQuestions = {Mc("lids13"), Mc("lids26"), Mc("lids17"), Mc("lids26")};
    pool->FillFavoritesList();
    ASSERT_EQ(pool->favoriteList.size(), 2u);
    EXPECT_EQ(NameOf(*pool->favoriteList[0]), "lids26");
    EXPECT_NE(pool->favoriteList[0].get(), pool->favoriteList[1].get()) << "both records of the shared key";
    // Unlike the test list, filling the favourites leaves the available questions in place.
    EXPECT_EQ(pool->availableQuestions.size(), 4u);
}

}  // namespace
}  // namespace fovea
