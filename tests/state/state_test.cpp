/*
 * Exercises the category names, the stored level progress and the review deck against the
 * fixture's preference store, log and clock. The progress cases put values in the store first,
 * then call StartUp, since activating the world is what loads them into the progress record. After
 * that they change the record or the game manager in memory, call a save, show or delete
 * operation, and read the store back. The review cases replace the clock with a number moved by
 * hand, so due times can be compared to the exact unit.
 */
#include <gtest/gtest.h>

#include "platform/world.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "state/player_pref_manager.h"
#include "state/review_deck.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

using testing::WorldFixture;

TEST(CategoryNames, TagsEnumNamesAndStemsAreDistinctVocabularies) {
    struct Case {
        const char* text;
        bool isTag, isEnumName;
    };
    // The traps: category 1 goes by three different names, and nothing is case-folded or trimmed.
    const Case cases[] = {
        {"Basics2", true, false}, {"Eyelid", false, true},  {"Eyelids", false, false}, {"basics", false, false},
        {" Basics", false, false}, {"Basics ", false, false}, {"Trauma", true, true},   {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CategoryFromTag(c.text).has_value(), c.isTag) << c.text;
        EXPECT_EQ(CategoryFromEnumName(c.text).has_value(), c.isEnumName) << c.text;
    }
    EXPECT_EQ(CategoryName(Category::Eyelid), "Eyelid");
    EXPECT_EQ(CategoryName(Category::Trauma), "Trauma");
    EXPECT_EQ(ProgressKey(Category::Eyelid), "Basics2LVL");
    EXPECT_EQ(std::string(NamesOf(Category::Eyelid).builderStem), "Eyelids");
    // The store key is tied to the tag, not to the enum name: tag "Basics2" gives "Basics2LVL" for
    // Category::Eyelid. A row that broke this would save and look up progress under different
    // names.
    for (const auto& row : CategoryTable()) EXPECT_EQ(std::string(row.tag) + "LVL", row.progressKey);
}

// Stored values must be set before StartUp to be loaded. Both pointers stay null until then and
// refer to components that belong to the world.
struct StateTest : WorldFixture {
    // The start-up order of the scene: progress record first, then the game manager.
    void StartUp() {
        auto& root = world->Root();
        clp = &root.CreateChild("CategoryLevelProgress").Add<CategoryLevelProgress>();
        gm = &root.CreateChild("GameManager").Add<GameManager>();
        world->Activate();
    }
    CategoryLevelProgress* clp = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(StateTest, FreshInstallStartsEveryCategoryAtLevelOne) {
    StartUp();
    for (const auto& row : CategoryTable()) EXPECT_EQ(clp->LevelOf(row.category), 1);
    EXPECT_EQ(gm->currentCategory, Category::Basics);
    EXPECT_EQ(ToInt(gm->currentLevel), 0);
    EXPECT_EQ(gm->testMode, TestMode::Disabled);
    EXPECT_EQ(gm->internetConnection, InternetConnection::Off);
    EXPECT_EQ(gm->questionsPerLevel, 0);
    EXPECT_EQ(gm->maxNumberOfLevels, 6);
    // The load message is expected when levels are already stored, as in the next case, and must
    // be absent on an empty store.
    EXPECT_FALSE(log.Contains("loading basics"));
}

TEST_F(StateTest, StartUpLoadsStoredLevelsAndSaveWritesOnlyTheCurrentCategory) {
    prefs.SetInt("OrbitLVL", 4);
    prefs.SetInt("BasicsLVL", 2);
    StartUp();
    EXPECT_EQ(clp->OrbitLVL, 4);
    EXPECT_EQ(clp->BasicsLVL, 2);
    EXPECT_EQ(clp->CorneaLVL, 1);
    EXPECT_TRUE(log.Contains("loading basics"));

    clp->Basics2LVL = 3;
    gm->currentCategory = Category::Eyelid;
    gm->SavePlayerPrefs();
    auto all = prefs.All();
    // Two seeded keys plus the one just saved make 3. The other categories sit at level 1 in
    // memory and must not appear in the store.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(prefs.GetInt("Basics2LVL"), 3);

    gm->testMode = TestMode::Enabled;
    clp->Basics2LVL = 5;
    gm->SavePlayerPrefs();
    EXPECT_EQ(prefs.GetInt("Basics2LVL"), 3) << "a test writes nothing";

    gm->testMode = TestMode::Disabled;
    // A number that names no category must save nothing, so the store still holds 3 keys.
    gm->currentCategory = static_cast<Category>(19);
    gm->SavePlayerPrefs();
    EXPECT_EQ(prefs.All().size(), 3u);
}

TEST_F(StateTest, StoredProgressOutsideTheRangeReadsAsTheNearestValidLevel) {
    struct Case {
        int32_t stored, read;
        bool logged;
    };
    // Levels run from 1 to 6, and both ends read back silently. Outside them the value is clamped,
    // so -7 reads as 1 and 100 as 6, with one error logged for each read.
    for (Case c : {Case{1, 1, false}, Case{6, 6, false}, Case{0, 1, true}, Case{-7, 1, true}, Case{7, 6, true},
                   Case{100, 6, true}}) {
        prefs.SetInt("LensLVL", c.stored);
        log.Clear();
        EXPECT_EQ(PlayerPrefManager::GetLensLevel(), c.read) << c.stored;
        EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << c.stored;
        if (c.logged) {
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            // The message has to carry the value as stored, not the clamped one, or the log would
            // hide what was wrong.
            EXPECT_NE(log.Lines()[0].text.find("LensLVL = " + std::to_string(c.stored)), std::string::npos);
        }
    }
}

TEST_F(StateTest, SecondGameManagerReloadsProgressThenDestroysItself) {
    StartUp();
    // Written after start-up, so the record in memory can reach 5 only if the second manager loads
    // the store again.
    prefs.SetInt("TraumaLVL", 5);
    auto& again = world->Root().CreateChild("GameManager2");
    again.Add<GameManager>();
    // Removal is deferred: the second object leaves the tree when pending changes are applied, so
    // the lookup below must come after this call.
    world->ApplyPendingChanges();
    EXPECT_EQ(clp->TraumaLVL, 5);
    EXPECT_EQ(GameManager::GM, gm);
    EXPECT_EQ(world->Root().FindDescendant("GameManager2"), nullptr);
}

TEST_F(StateTest, ListReturnerMatchesFieldNamesExactlyAndFallsBackToTrauma) {
    StartUp();
    clp->Basics2LVL = 3;
    // A level unlike the others makes the fallback recognisable: 5 can come from Trauma alone
    // here, as the unset categories hold 1.
    clp->TraumaLVL = 5;
    clp->MedicationLVL = 2;
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("Basics2LVL"), 3);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("MedicationLVL"), 2);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner(""), 5);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("basics2lvl"), 5);
    // Looks plausible but is no field name, because the Eyelid level is kept under Basics2LVL.
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("EyelidLVL"), 5);
    EXPECT_EQ(gm->QuestionsPerLevel(), 6);
    // The call also stores its result in the field, which is 0 after start-up.
    EXPECT_EQ(gm->questionsPerLevel, 6);
}

TEST_F(StateTest, StoreOperations) {
    StartUp();
    log.Clear();
    PlayerPrefManager::ShowPlayerPrefs();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "BasicsLVL is not set.");
    EXPECT_EQ(log.Lines()[1].text, "Basics2LVL is not set.");
    EXPECT_EQ(PlayerPrefManager::GetConsent(), 0);

    prefs.SetInt("BasicsLVL", 2);
    prefs.SetInt("CorneaLVL", 4);
    prefs.SetString("bas11", "bas11");
    prefs.SetInt("result_gdpr_sdk", 1);
    log.Clear();
    PlayerPrefManager::ShowPlayerPrefs();
    EXPECT_EQ(log.Lines()[0].text, "BasicsLVL = 2");
    EXPECT_EQ(PlayerPrefManager::GetConsent(), 1);

    // Memory now says 3 while the store says 4. The 3 found after the final save therefore proves
    // that saving copies from the record.
    clp->CorneaLVL = 3;
    PlayerPrefManager::DeleteLevelProgressPrefs();
    auto all = prefs.All();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(all.count("bas11"));
    EXPECT_TRUE(all.count("result_gdpr_sdk"));
    EXPECT_EQ(clp->CorneaLVL, 3) << "the record in memory is untouched";

    PlayerPrefManager::SaveAllCategoryLevels();
    // The two keys that survived the deletion plus one level key for each of the 19 categories.
    EXPECT_EQ(prefs.All().size(), 21u);
    EXPECT_EQ(prefs.GetInt("CorneaLVL"), 3);
}

struct ReviewDeckTest : WorldFixture {
    ReviewDeckTest() {
        // The clock reads the member each time, so advancing `now` moves time for the deck at
        // once.
        world->clock.SetSource([this] { return now; });
    }
    void Days(double d) { now += static_cast<int64_t>(d * Clock::kDay); }
    std::optional<ReviewCard> Card(const std::string& q) {
        for (auto& c : ReviewDeck::Cards())
            if (c.question == q) return c;
        return std::nullopt;
    }
    int64_t now = 1'750'000'000;
};

TEST_F(ReviewDeckTest, IntervalsGrowWithRightAnswersAndAMissStartsAgain) {
    // Each row: what happens to the card, then where it must be: its step and how many days
    // from then it is due, or out of the deck (step -1).
    struct Step {
        const char* event;  // "miss" or "right"
        int step;
        int dueInDays;
    };
    // Steps 0 to 3 wait 1, 3, 7 and 21 days. A right answer at step 3 takes the card out, a
    // further one leaves it out, and a miss puts it back at step 0.
    const Step steps[] = {
        {"miss", 0, 1},  {"right", 1, 3}, {"right", 2, 7},  {"miss", 0, 1},  {"right", 1, 3},
        {"right", 2, 7}, {"right", 3, 21}, {"miss", 0, 1}, {"right", 1, 3}, {"right", 2, 7},
        {"right", 3, 21}, {"right", -1, 0}, {"right", -1, 0}, {"miss", 0, 1},
    };
    int row = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "row " << row++ << ": " << s.event);
        // Each answer comes half a day after the last, before the card is due. It still counts,
        // and the new due time runs from the answer rather than from the old due time.
        Days(0.5);
        if (std::string(s.event) == "miss")
            ASSERT_TRUE(ReviewDeck::Missed("gla552"));
        else
            ASSERT_TRUE(ReviewDeck::ReviewedRight("gla552"));
        auto card = Card("gla552");
        if (s.step < 0) {
            EXPECT_FALSE(card);
            continue;
        }
        ASSERT_TRUE(card);
        EXPECT_EQ(card->step, s.step);
        EXPECT_EQ(card->due, now + s.dueInDays * Clock::kDay);
    }
}

TEST_F(ReviewDeckTest, DueCardsAreThoseWhoseTimeHasComeLongestWaitingFirst) {
    EXPECT_FALSE(ReviewDeck::NextDue());
    ReviewDeck::Missed("orb36");
    Days(0.25);
    ReviewDeck::Missed("bas11");
    Days(0.25);
    ReviewDeck::Missed("gla552");
    EXPECT_TRUE(ReviewDeck::DueCards().empty());
    // Counting from the first miss, it is now day 0.5, so the earliest card is due at day 1.
    EXPECT_EQ(*ReviewDeck::NextDue(), now - Clock::kDay / 2 + Clock::kDay) << "the first miss, a day after it";
    // Day 1.25: orb36 was due at 1, bas11 is due at this very moment and counts, and gla552 waits
    // until 1.5.
    Days(0.75);  // exactly a day after the second miss
    auto due = ReviewDeck::DueCards();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].question, "orb36");
    EXPECT_EQ(due[1].question, "bas11");
    Days(10);
    EXPECT_EQ(ReviewDeck::DueCards().size(), 3u);
    ReviewDeck::ReviewedRight("bas11");
    // The right answer moves bas11 to step 1, due in 3 days: it is no longer due but stays in the
    // deck.
    EXPECT_EQ(ReviewDeck::DueCards().size(), 2u);
    EXPECT_TRUE(ReviewDeck::ReviewedRight("not-in-deck"));
    EXPECT_EQ(ReviewDeck::Cards().size(), 3u) << "a right answer does not add a card";

    int changes = 0;
    ReviewDeck::onChanged = [&] { ++changes; };
    ReviewDeck::Clear();
    // The callback is static and captures a local by reference, so it must be unset before this
    // case returns.
    ReviewDeck::onChanged = nullptr;
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ReviewDeck::Cards().empty());
    EXPECT_FALSE(ReviewDeck::NextDue());
}

TEST_F(ReviewDeckTest, AHandEditedStepOutOfRangeEndsAtTheNextRightAnswer) {
    for (int32_t step : {4, 99, -3}) {
        SCOPED_TRACE(step);
        // Puts the card straight into the store, past the deck's own operations, which would not
        // produce such a step.
        prefs.PutReviewCard({"orb36", step, now});
        ReviewDeck::ReviewedRight("orb36");
        if (step < 0) {
            // Below the first interval reads as the first: the next is 3 days.
            ASSERT_TRUE(Card("orb36"));
            EXPECT_EQ(Card("orb36")->due, now + 3 * Clock::kDay);
        } else {
            // Step 4 is already past the last interval, so it ends like a finished card, and so
            // does 99.
            EXPECT_FALSE(Card("orb36"));
        }
    }
}

}  // namespace
}  // namespace fovea
