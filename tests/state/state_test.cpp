#include <gtest/gtest.h>

#include "platform/world.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "state/player_pref_manager.h"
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
    for (const auto& row : CategoryTable()) EXPECT_EQ(std::string(row.tag) + "LVL", row.progressKey);
}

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
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(prefs.GetInt("Basics2LVL"), 3);

    gm->testMode = TestMode::Enabled;
    clp->Basics2LVL = 5;
    gm->SavePlayerPrefs();
    EXPECT_EQ(prefs.GetInt("Basics2LVL"), 3) << "a test writes nothing";

    gm->testMode = TestMode::Disabled;
    gm->currentCategory = static_cast<Category>(19);
    gm->SavePlayerPrefs();
    EXPECT_EQ(prefs.All().size(), 3u);
}

TEST_F(StateTest, StoredProgressOutsideTheRangeReadsAsTheNearestValidLevel) {
    struct Case {
        int32_t stored, read;
        bool logged;
    };
    for (Case c : {Case{1, 1, false}, Case{6, 6, false}, Case{0, 1, true}, Case{-7, 1, true}, Case{7, 6, true},
                   Case{100, 6, true}}) {
        prefs.SetInt("LensLVL", c.stored);
        log.Clear();
        EXPECT_EQ(PlayerPrefManager::GetLensLevel(), c.read) << c.stored;
        EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << c.stored;
        if (c.logged) {
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.Lines()[0].text.find("LensLVL = " + std::to_string(c.stored)), std::string::npos);
        }
    }
}

TEST_F(StateTest, SecondGameManagerReloadsProgressThenDestroysItself) {
    StartUp();
    prefs.SetInt("TraumaLVL", 5);
    auto& again = world->Root().CreateChild("GameManager2");
    again.Add<GameManager>();
    world->ApplyPendingChanges();
    EXPECT_EQ(clp->TraumaLVL, 5);
    EXPECT_EQ(GameManager::GM, gm);
    EXPECT_EQ(world->Root().FindDescendant("GameManager2"), nullptr);
}

TEST_F(StateTest, ListReturnerMatchesFieldNamesExactlyAndFallsBackToTrauma) {
    StartUp();
    clp->Basics2LVL = 3;
    clp->TraumaLVL = 5;
    clp->MedicationLVL = 2;
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("Basics2LVL"), 3);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("MedicationLVL"), 2);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner(""), 5);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("basics2lvl"), 5);
    EXPECT_EQ(clp->CategoryLevelProgressListReturner("EyelidLVL"), 5);
    EXPECT_EQ(gm->QuestionsPerLevel(), 6);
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

    clp->CorneaLVL = 3;
    PlayerPrefManager::DeleteLevelProgressPrefs();
    auto all = prefs.All();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(all.count("bas11"));
    EXPECT_TRUE(all.count("result_gdpr_sdk"));
    EXPECT_EQ(clp->CorneaLVL, 3) << "the record in memory is untouched";

    PlayerPrefManager::SaveAllCategoryLevels();
    EXPECT_EQ(prefs.All().size(), 21u);
    EXPECT_EQ(prefs.GetInt("CorneaLVL"), 3);
}

}  // namespace
}  // namespace fovea
