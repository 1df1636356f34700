#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/bank.h"
#include "content/key_table.h"
#include "content/question_pool.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

const char* Kind(const QuestionRecord& q) { return RecordName(q); }

struct BankTest : testing::WorldFixture {
    BankTest() {
        pool = &world->Root().CreateChild("QuestionPool").Add<QuestionPool>();
        world->Activate();
    }
    QuestionPool* pool;
};

// Every builder appends its six records with the key table's keys, kinds and pair counts.
TEST_F(BankTest, EveryBuilderAppendsItsLevelInOrder) {
    ASSERT_TRUE(Bank().IsLoaded()) << "content failed to load; see --check-content";
    int total = 0, withImage = 0;
    for (const auto& row : CategoryTable()) {
        for (int level = 1; level <= 5; ++level) {
            pool->availableQuestions.clear();
            ASSERT_TRUE(pool->CallBuilder(row.category, level));
            const auto& slots = KeyTable()[static_cast<size_t>(ToInt(row.category))][static_cast<size_t>(level - 1)];
            ASSERT_EQ(pool->availableQuestions.size(), 6u) << row.builderStem << level;
            for (int p = 0; p < 6; ++p) {
                const QuestionRecord& q = *pool->availableQuestions[static_cast<size_t>(p)];
                SCOPED_TRACE(std::string(row.builderStem) + " level " + std::to_string(level) + " " + slots[p].key);
                EXPECT_EQ(NameOf(q), slots[p].key);
                EXPECT_EQ(Kind(q), slots[p].record);
                if (auto* pairs = std::get_if<PairsQuestion>(&q)) {
                    EXPECT_EQ(pairs->pairNumber, slots[p].pairNumber);
                }
                withImage += !slots[p].image.empty();
                ++total;
            }
        }
    }
    EXPECT_EQ(total, 570);
    EXPECT_EQ(withImage, 48);

    pool->availableQuestions.clear();
    pool->CreateQuestionPoolBasicsLvl1();
    const auto& first = pool->availableQuestions;
    const char* keys[] = {"bas11", "bas12", "bas18", "bas14", "bas19", "bas110"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(NameOf(*first[i]), keys[i]);
    for (int i : {4, 5}) {
        ImageRef image = std::get<FillTheGapQuestion>(*first[i]).image;
        ASSERT_NE(image, nullptr) << "the figure of " << keys[i] << " was not found";
        EXPECT_EQ(image->path, i == 4 ? "Basics/FTG/eye/1" : "Basics/FTG/muscles/1");
    }
    pool->CreateQuestionPoolBasicsLvl1();
    EXPECT_EQ(first.size(), 12u);
    EXPECT_NE(first[0].get(), first[6].get()) << "every build makes new records";
}

TEST_F(BankTest, FixedTextsAndProperties) {
    ASSERT_TRUE(Bank().IsLoaded());
    const auto& bas11 = Bank().At(Category::Basics, 1, 1);
    EXPECT_EQ(bas11.call, "What is the average normal blinking rate (blinks/min)?");
    EXPECT_EQ(bas11.correctAns, "8-21");
    EXPECT_EQ(Bank().At(Category::Eyelid, 1, 6).pairs,
              (std::vector<std::string>{"Meibomian", "Sebaceous", "Gland of Zeis", "Sebaceous", "Glands of Moll", "Apocrine"}));
    EXPECT_EQ(Bank().At(Category::RetinalVascular, 5, 6).call, "");
    EXPECT_NE(Bank().At(Category::RetinalVascular, 3, 6).call, "");
    EXPECT_EQ(Bank().At(Category::RetinalVascular, 3, 6).pairNumber, 3);
    const auto& red35 = Bank().At(Category::RetinalDetachment, 3, 5);
    EXPECT_EQ(red35.correctAns.back(), ' ');
    const auto& str16 = Bank().At(Category::Strabismus, 1, 6);
    EXPECT_EQ(str16.ans[2], "Exotropia");
    EXPECT_EQ(str16.ans[4], "Exotropia");
    EXPECT_EQ(Bank().At(Category::Eyelid, 2, 3).image, "Eyelids/MCP/Xanthelasma");
    EXPECT_EQ(Bank().At(Category::Eyelid, 3, 4).image, "Eyelids/MCP/AnteriorBlepharitis");
}

// Damaged content is refused with one message naming the file, the question and the field.
TEST(BankLoad, InvalidContentNamesFileKeyAndField) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    const std::string source = std::string(FOVEA_DEFAULT_ASSETS) + "/content";
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* expect;
    };
    const Case cases[] = {
        {"wrong kind", [](json& d) { d["levels"][0][1]["record"] = "PairsQuestion"; }, "bas12: field record"},
        {"missing field", [](json& d) { d["levels"][0][0].erase("falseAns2"); }, "bas11: field falseAns2: missing"},
        {"extra field", [](json& d) { d["levels"][0][0]["hint"] = "x"; }, "bas11: field hint: unexpected"},
        {"unknown key", [](json& d) { d["levels"][1][0]["name"] = "bas99"; }, "bas21: field name"},
        {"missing question", [](json& d) { d["levels"][2].erase(5); }, "levels"},
        {"extra question", [](json& d) { d["levels"][2].push_back(d["levels"][2][0]); }, "levels"},
        {"duplicate answers", [](json& d) { d["levels"][0][0]["falseAns1"] = d["levels"][0][0]["correctAns"]; }, "bas11: field correctAns"},
        {"empty text", [](json& d) { d["levels"][0][1]["explanation"] = ""; }, "bas12: field explanation: empty"},
        {"wrong image", [](json& d) { d["levels"][0][4]["image"] = "Basics/FTG/eye/9"; }, "bas19: field image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char pattern[] = "/tmp/fovea-content-XXXXXX";
        std::string dir = mkdtemp(pattern);
        fs::copy(source, dir, fs::copy_options::recursive);
        json doc = json::parse(std::ifstream(dir + "/Basics.json"));
        c.damage(doc);
        std::ofstream(dir + "/Basics.json") << doc.dump();
        ContentBank bank;
        auto error = bank.Load(dir);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find("Basics.json"), std::string::npos) << *error;
        EXPECT_NE(error->find(c.expect), std::string::npos) << *error;
        EXPECT_FALSE(bank.IsLoaded());
        fs::remove_all(dir);
    }
    // Bytes that are not UTF-8 are refused, not passed on.
    char pattern[] = "/tmp/fovea-content-XXXXXX";
    std::string dir = mkdtemp(pattern);
    fs::copy(source, dir, fs::copy_options::recursive);
    std::ofstream(dir + "/Lens.json") << "{\"category\":\"Lens\",\"stem\":\"L\xff\xfe\"}";
    ContentBank bank;
    auto error = bank.Load(dir);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Lens.json"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fovea
