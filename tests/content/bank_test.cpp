/*
 * Checks the shipped question content from three sides. The pool's builders are run and their
 * records compared with the key table and with keys written out by hand; single entries are looked
 * up in the bank by category, level and position; and altered copies of the content are loaded to
 * see which picture descriptions the loader refuses. The builder tests share one pool and its
 * availableQuestions list, which builders only append to, so a test clears the list before it
 * counts one level. The totals are tied to the content and change with it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/bank.h"
#include "content/key_table.h"
#include "content/question_pool.h"
#include "platform/temp_dir.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "support/fixture_content.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

const char* Kind(const QuestionRecord& q) { return RecordName(q); }

// Puts a pool on the real bank into a fresh world for each test. The bank is set before Activate,
// so the pool already has it when the world starts. The pool belongs to the world's object tree;
// the fixture only keeps a pointer to it.
struct BankTest : testing::WorldFixture {
    BankTest() {
        pool = &world->Root().CreateChild("QuestionPool").Add<QuestionPool>();
        pool->bank = &testing::RealBank().bank;
        world->Activate();
    }
    QuestionPool* pool;
};

// Every builder appends its six records with the key table's keys, kinds and pair counts.
TEST_F(BankTest, EveryBuilderAppendsItsLevelInOrder) {
    ASSERT_TRUE(testing::RealBank().bank.IsLoaded()) << testing::RealBank().error.value_or("");
    // Summed over the whole table, so that a level skipped by the loops shows up in the totals
    // below.
    int total = 0, withImage = 0;
    for (const auto& row : CategoryTable()) {
        for (int level = 1; level <= 5; ++level) {
            pool->availableQuestions.clear();
            ASSERT_TRUE(pool->CallBuilder(row.category, level));
            // The key table counts categories and levels from 0, while the builders take levels
            // from 1 to 5.
            const auto& slots = KeyTable()[static_cast<size_t>(ToInt(row.category))][static_cast<size_t>(level - 1)];
            ASSERT_EQ(pool->availableQuestions.size(), 6u) << row.builderStem << level;
            for (int p = 0; p < 6; ++p) {
                const QuestionRecord& q = *pool->availableQuestions[static_cast<size_t>(p)];
                SCOPED_TRACE(std::string(row.builderStem) + " level " + std::to_string(level) + " " + slots[p].key);
                EXPECT_EQ(NameOf(q), slots[p].key);
                EXPECT_EQ(Kind(q), slots[p].record);
                // Only pairs records carry a pair count, so the others are not compared with the
                // slot's number.
                if (auto* pairs = std::get_if<PairsQuestion>(&q)) {
                    EXPECT_EQ(pairs->pairNumber, slots[p].pairNumber);
                }
                withImage += !slots[p].image.empty();
                ++total;
            }
        }
    }
    // 19 categories of 5 levels with 6 questions each make 570. A new category adds 30 and needs
    // this number raised.
    EXPECT_EQ(total, 570);
    EXPECT_EQ(withImage, 48);

    pool->availableQuestions.clear();
    pool->CreateQuestionPoolBasicsLvl1();
    // A reference, not a copy: after the second build further down it shows the grown list.
    const auto& first = pool->availableQuestions;
    // The order is that of the table, not of the numbers in the keys: bas18 comes before bas14.
    const char* keys[] = {"bas11", "bas12", "bas18", "bas14", "bas19", "bas110"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(NameOf(*first[i]), keys[i]);
    for (int i : {4, 5}) {
        // std::get throws if the record is of another kind, so this also checks that the last two
        // questions are fill-the-gap ones. The null check has to stop the test before the path is
        // read.
        ImageRef image = std::get<FillTheGapQuestion>(*first[i]).image;
        ASSERT_NE(image, nullptr) << "the figure of " << keys[i] << " was not found";
        EXPECT_EQ(image->path, i == 4 ? "Basics/FTG/eye/1" : "Basics/FTG/muscles/1");
    }
    // Built again without clearing: the list must grow from 6 to 12, and the record at 6, which
    // has the same key as the one at 0, must be another object.
    pool->CreateQuestionPoolBasicsLvl1();
    EXPECT_EQ(first.size(), 12u);
    EXPECT_NE(first[0].get(), first[6].get()) << "every build makes new records";
}

TEST_F(BankTest, FixedTextsAndProperties) {
    ASSERT_TRUE(testing::RealBank().bank.IsLoaded());
    const auto& bas11 = testing::RealBank().bank.At(Category::Basics, 1, 1);
    EXPECT_EQ(bas11.call, "What is the average normal blinking rate (blinks/min)?");
    EXPECT_EQ(bas11.correctAns, "8-21");
    // Pairs lie flat in one list, each left side followed by its right side, so six strings are
    // three pairs. The same right side may occur twice, as "Sebaceous" does here.
    EXPECT_EQ(testing::RealBank().bank.At(Category::Eyelid, 1, 6).pairs,
              (std::vector<std::string>{"Meibomian", "Sebaceous", "Gland of Zeis", "Sebaceous", "Glands of Moll", "Apocrine"}));
    // The question at level 3 and the one at level 5 share the key rev56 but differ in content:
    // one has a call, the other has none. Looking them up by position keeps them apart, which a
    // lookup by key could not do.
    EXPECT_EQ(testing::RealBank().bank.At(Category::RetinalVascular, 5, 6).call, "");
    EXPECT_NE(testing::RealBank().bank.At(Category::RetinalVascular, 3, 6).call, "");
    EXPECT_EQ(testing::RealBank().bank.At(Category::RetinalVascular, 3, 6).pairNumber, 3);
    const auto& red35 = testing::RealBank().bank.At(Category::RetinalDetachment, 3, 5);
    // The blank at the end belongs to the stored answer; this fails if loading starts to trim
    // texts.
    EXPECT_EQ(red35.correctAns.back(), ' ');
    const auto& str16 = testing::RealBank().bank.At(Category::Strabismus, 1, 6);
    // Two gaps of one figure may have the same label, so the labels must not be reduced to
    // distinct ones.
    EXPECT_EQ(str16.ans[2], "Exotropia");
    EXPECT_EQ(str16.ans[4], "Exotropia");
    EXPECT_EQ(testing::RealBank().bank.At(Category::Eyelid, 2, 3).image, "Eyelids/MCP/Xanthelasma");
    EXPECT_EQ(testing::RealBank().bank.At(Category::Eyelid, 3, 4).image, "Eyelids/MCP/AnteriorBlepharitis");
}

}  // namespace
}  // namespace fovea

namespace fovea {
namespace {

// The named builders, each with the key its level starts with, written out from the key table
// of the bank: a builder bound to the wrong category or level fails here.
TEST_F(BankTest, EachNamedBuilderBuildsItsOwnLevel) {
    // With no bank loaded the builders would have nothing to compare, so the test stops here.
    ASSERT_TRUE(testing::RealBank().bank.IsLoaded());
    using Builder = void (QuestionPool::*)();
    // One builder with the keys of the first and the last record it must append.
    struct Case {
        Builder build;
        const char* firstKey;
        const char* lastKey;
    };
// Pastes the stem into the five builder names, Lvl1 to Lvl5, and gives each its own first and last
// key. A renamed or missing builder therefore fails to compile instead of being left out.
#define LEVELS(Stem, k1, l1, k2, l2, k3, l3, k4, l4, k5, l5)                                                   \
    Case{&QuestionPool::CreateQuestionPool##Stem##Lvl1, k1, l1}, Case{&QuestionPool::CreateQuestionPool##Stem##Lvl2, k2, l2}, \
        Case{&QuestionPool::CreateQuestionPool##Stem##Lvl3, k3, l3}, Case{&QuestionPool::CreateQuestionPool##Stem##Lvl4, k4, l4}, \
        Case{&QuestionPool::CreateQuestionPool##Stem##Lvl5, k5, l5}
    const Case cases[] = {
        LEVELS(Basics, "bas11", "bas110", "bas21", "bas27", "bas31", "bas310", "bas41", "bas210", "bas51", "bas28"),
        LEVELS(Eyelids, "lids13", "lids18", "lids23", "lids29", "lids24", "lids39", "lids33", "lids110", "lids51", "lids56"),
        LEVELS(Lacrimal, "lac11", "lac110", "lac15", "lac14", "lac31", "lac29", "lac35", "lac28", "lac16", "lac310"),
        LEVELS(Orbit, "orb11", "orb19", "orb21", "orb110", "orb23", "orb28", "orb29", "orb34", "orb35", "orb310"),
        LEVELS(Conjunctiva, "conj11", "conj16", "conj21", "conj26", "conj31", "conj36", "conj41", "conj46", "conj51", "conj56"),
        LEVELS(Cornea, "corn11", "corn16", "corn21", "corn26", "corn31", "corn36", "corn41", "corn46", "corn51", "corn56"),
        LEVELS(Episclera, "epi11", "epi16", "epi21", "epi26", "epi31", "epi36", "epi41", "epi46", "epi51", "epi56"),
        LEVELS(Lens, "lens11", "lens16", "lens21", "lens25", "lens31", "lens35", "lens41", "lens46", "lens51", "lens56"),
        LEVELS(Glaucoma, "gla11", "gla16", "gla21", "gla26", "gla31", "gla36", "gla41", "gla46", "gla51", "gla56"),
        LEVELS(Uveitis, "uve11", "uve16", "uve21", "uve26", "uve31", "uve36", "uve41", "uve46", "uve51", "uve56"),
        LEVELS(OcularTumors, "ocu11", "ocu16", "ocu21", "ocu26", "ocu31", "ocu36", "ocu41", "ocu46", "ocu51", "ocu56"),
        LEVELS(RetinalVascular, "rev11", "rev16", "rev21", "rev26", "rev31", "rev56", "rev41", "rev46", "rev51", "rev56"),
        LEVELS(AcquiredMacular, "acq11", "acq16", "acq21", "acq26", "acq31", "acq36", "acq41", "acq46", "acq51", "acq56"),
        LEVELS(HereditaryFundus, "her11", "her16", "her21", "her26", "her31", "her36", "her41", "her46", "her51", "her56"),
        LEVELS(RetinalDetachment, "red11", "red16", "red21", "red26", "red31", "red36", "red41", "red46", "red51", "red56"),
        LEVELS(Strabismus, "str11", "str16", "str21", "str26", "str31", "str36", "str41", "str46", "str51", "str56"),
        LEVELS(Neuro, "neu11", "neu16", "neu21", "neu26", "neu31", "neu36", "neu41", "neu46", "neu51", "neu56"),
        LEVELS(Medication, "med11", "med16", "med21", "med26", "med31", "med36", "med41", "med46", "med51", "med56"),
        LEVELS(Trauma, "tra11", "tra16", "tra21", "tra26", "tra31", "tra36", "tra41", "tra46", "tra51", "tra56"),
    };
#undef LEVELS
    // Indexed by pair count; six places make the indexes 3, 4 and 5 valid, and 0 to 2 stay unused.
    int mc = 0, photo = 0, ftg = 0, pairs[6] = {};
    for (const auto& c : cases) {
        pool->availableQuestions.clear();
        std::invoke(c.build, *pool);  // (GCC 12's UBSan trips over the ->* form)
        ASSERT_EQ(pool->availableQuestions.size(), 6u) << c.firstKey;
        EXPECT_EQ(NameOf(*pool->availableQuestions.front()), c.firstKey);
        EXPECT_EQ(NameOf(*pool->availableQuestions.back()), c.lastKey);
        for (const auto& q : pool->availableQuestions) {
            // holds_alternative gives a bool, which adds 1 for a match and 0 otherwise.
            mc += std::holds_alternative<MultipleChoiceQuestion>(*q);
            photo += std::holds_alternative<MultipleChoicePhotoQuestion>(*q);
            ftg += std::holds_alternative<FillTheGapQuestion>(*q);
            if (auto* p = std::get_if<PairsQuestion>(q.get())) ++pairs[p->pairNumber];
        }
    }
    // The kinds add up to the whole bank: 449 + 31 + 17 + 23 + 28 + 22 = 570. The photo and
    // fill-the-gap questions, 31 + 17, are the 48 with an image counted in the first test.
    // Changing a question's kind moves one from one number to another.
    EXPECT_EQ(mc, 449);
    EXPECT_EQ(photo, 31);
    EXPECT_EQ(ftg, 17);
    EXPECT_EQ(pairs[3], 23);
    EXPECT_EQ(pairs[4], 28);
    EXPECT_EQ(pairs[5], 22);
}

}  // namespace
}  // namespace fovea

namespace fovea {
namespace {

// Every picture has a text alternative, none names its answer, and none is left over.
TEST(BankLoad, PictureDescriptionsAreCheckedForEveryImage) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    const std::string source = std::string(FOVEA_DEFAULT_ASSETS) + "/content";
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* expect;  // empty: loads
    };
    // Each change is made to the parsed descriptions file, and the last column is a part of the
    // expected error. The two label cases mark the border of the rule: "retina" as a word gives
    // the answer away, "retinal" does not.
    const Case cases[] = {
        {"as shipped", [](json&) {}, ""},
        {"a picture without one", [](json& d) { d["descriptions"].erase("Eyelids/MCP/Chalazion"); },
         "lids17: field image: no description of Eyelids/MCP/Chalazion"},
        {"the diagnosis named, in other letter case",
         [](json& d) { d["descriptions"]["Eyelids/MCP/Chalazion"] = "A CHALAZION of the upper lid."; },
         "names the answer \"Chalazion\""},
        {"a figure's label named", [](json& d) { d["descriptions"]["Basics/FTG/eye/1"] = "The retina is drawn thin."; },
         "names the answer \"Retina\""},
        {"a label's letters inside a longer word are no giveaway",
         [](json& d) { d["descriptions"]["Basics/FTG/eye/1"] = "Drawn with retinal vessels in outline."; }, ""},
        {"one for a picture no question shows", [](json& d) { d["descriptions"]["Eyelids/MCP/Stye"] = "A red lump."; },
         "Eyelids/MCP/Stye: no question shows this picture"},
        {"an empty one", [](json& d) { d["descriptions"]["Eyelids/MCP/Chalazion"] = ""; }, "not a non-empty string"},
        {"not the expected shape", [](json& d) { d = json::array(); }, "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so one change cannot reach the next case or the shipped
        // files.
        TempDir dir("fovea-content");
        fs::copy(source, dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const std::string file = dir / ContentBank::kDescriptionsFile;
        json doc = json::parse(std::ifstream(file));
        c.change(doc);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Load reads it.
        std::ofstream(file) << doc.dump();
        ContentBank bank;
        auto error = bank.Load(dir.Path());
        if (std::string(c.expect).empty()) {
            // The streamed message is evaluated only when the check fails, so *error is not read
            // while it is empty.
            EXPECT_FALSE(error.has_value()) << *error;
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find("descriptions.json"), std::string::npos) << *error;
        EXPECT_NE(error->find(c.expect), std::string::npos) << *error;
        // A refused description leaves the whole bank unloaded, not just the one picture without
        // text.
        EXPECT_FALSE(bank.IsLoaded());
    }
    const ContentBank& real = testing::RealBank().bank;
    EXPECT_FALSE(real.DescriptionOf("Eyelids/MCP/Chalazion").empty());
    // A path without a description gives an empty string, not an error.
    EXPECT_EQ(real.DescriptionOf("UI/Logo"), "");
}

}  // namespace
}  // namespace fovea
