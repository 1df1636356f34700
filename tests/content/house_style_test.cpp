/*
 * Tests the style checker on generated content and then on the shipped bank. FindingsAfter writes
 * a complete content directory with one edit applied, loads it and returns what the checker
 * reports; the unedited content must give nothing, so a finding in the other tests comes from
 * their edit. One table lists edits that must give exactly one finding, another lists edits that
 * look like offences but must pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/bank.h"
#include "content/house_style.h"
#include "content/key_table.h"
#include "platform/temp_dir.h"
#include "state/categories.h"
#include "support/fixture_content.h"

namespace fovea {
namespace {

using nlohmann::json;

// The generated content with one change made to it; the fixture's own texts follow the style.
using Edit = std::function<void(json& question, const std::string& key)>;

// The edit is called for each generated question and decides by key whether to act, so a key used
// by two questions has both of them changed.
std::vector<StyleFinding> FindingsAfter(const Edit& edit) {
    TempDir temp("fovea-style");
    const std::string& dir = temp.Path();
    json pictures = json::object();
    for (const auto& row : CategoryTable()) {
        json doc{{"category", row.enumName}, {"stem", row.builderStem}};
        json levels = json::array();
        const auto& table = KeyTable()[static_cast<size_t>(ToInt(row.category))];
        for (int l = 0; l < 5; ++l) {
            json level = json::array();
            for (int p = 0; p < 6; ++p) {
                // The table is indexed from 0, but the fixture numbers levels and positions from
                // 1, as in "Question Trauma 1.1".
                json q = testing::FixtureQuestion(table[l][p], row.category, l + 1, p + 1);
                edit(q, table[l][p].key);
                level.push_back(q);
                // The bank refuses a picture without a description, so each image used gets one.
                if (!table[l][p].image.empty()) pictures[table[l][p].image] = "A picture of " + table[l][p].key;
            }
            levels.push_back(level);
        }
        doc["levels"] = levels;
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the bank is loaded.
        std::ofstream(dir + "/" + ContentBank::FileName(row.category)) << doc.dump(1);
    }
    std::ofstream(dir + "/" + ContentBank::kDescriptionsFile) << json{{"descriptions", pictures}}.dump(1);
    ContentBank bank;
    auto error = bank.Load(dir);
    EXPECT_FALSE(error) << *error;
    // An edit that stops the content from loading returns no findings, but the check above has
    // already failed the test, so it cannot pass as clean style.
    return error ? std::vector<StyleFinding>{} : CheckHouseStyle(bank);
}

Edit Set(const std::string& key, const std::string& field, const std::string& text) {
    // Captures by value, since the returned edit is run long after the arguments are gone.
    return [=](json& q, const std::string& k) {
        if (k == key) q[field] = text;
    };
}

TEST(HouseStyle, TheGeneratedContentHasNoFinding) {
    EXPECT_TRUE(FindingsAfter([](json&, const std::string&) {}).empty());
}

struct Case {
    const char* what;
    Edit edit;
    const char* file;
    const char* key;
    const char* field;
    const char* problem;  // a part of the message
};

TEST(HouseStyle, EachRuleNamesTheFileTheQuestionAndTheField) {
    // Each text breaks one rule only: the Descemet case uses a curly apostrophe, or the
    // straight-quote rule would report it as well. In the same-text case med11 is edited to match
    // tra11, and the finding is expected on tra11, naming med11.
    const Case cases[] = {
        {"straight apostrophe", Set("corn11", "explanation", "The correct answer is the patient's cornea."),
         "Cornea.json", "corn11", "explanation", "straight quote"},
        {"straight double quote", Set("lids18", "pair2", "\"Sebaceous\""), "Eyelids.json", "lids18", "pair2",
         "straight quote"},
        {"doubled space", Set("gla11", "call", "Which  drop?"), "Glaucoma.json", "gla11", "call", "doubled space"},
        {"trailing space", Set("neu11", "falseAns1", "Optic neuritis "), "Neuro.json", "neu11", "falseAns1",
         "trailing space"},
        {"eponym in its other form", Set("corn12", "explanation", "Folds in Descemet’s membrane."), "Cornea.json",
         "corn12", "explanation", "Descemet membrane"},
        {"US spelling at the start of a sentence", Set("rev11", "call", "Hemorrhage where?"),
         "RetinalVascular.json", "rev11", "call", "haemorrhag"},
        {"US spelling inside a sentence", Set("acq11", "explanation", "Macular edema follows."),
         "AcquiredMacular.json", "acq11", "explanation", "oedema"},
        {"same question text", Set("med11", "call", "Question Trauma 1.1"), "Trauma.json", "tra11", "call",
         "same question text as med11"},
        {"same three options in another order",
         [](json& q, const std::string& k) {
             if (k == "uve11") q["correctAns"] = "A", q["falseAns1"] = "B", q["falseAns2"] = "C";
             // The options are the same apart from order and letter case, {A, B, C} against {C, a,
             // B}, and must still count as equal.
             if (k == "uve12") q["correctAns"] = "C", q["falseAns1"] = "a", q["falseAns2"] = "B";
         },
         "Uveitis.json", "uve12", "correctAns", "same three options as uve11"},
    };
    for (const auto& c : cases) {
        const auto findings = FindingsAfter(c.edit);
        ASSERT_EQ(findings.size(), 1u) << c.what;
        const auto& f = findings.front();
        EXPECT_EQ(f.file, c.file) << c.what;
        EXPECT_EQ(f.key, c.key) << c.what;
        EXPECT_EQ(f.field, c.field) << c.what;
        EXPECT_NE(f.problem.find(c.problem), std::string::npos) << c.what << ": " << f.Message();
        // rfind with start 0 can match only at the front, so this demands that the message begins
        // with file, question and field.
        EXPECT_EQ(f.Message().rfind(std::string(c.file) + ": question " + c.key + ": field " + c.field + ": ", 0), 0u)
            << f.Message();
    }
}

TEST(HouseStyle, TheDesignedExceptionsPass) {
    // No finding is expected, so the file, key, field and problem columns stay empty.
    const Case cases[] = {
        {"red35's key ends in a blank", Set("red35", "correctAns", "Rhegmatogenous retinal detachment "), "", "", "",
         ""},
        {"the UK form contains the US one", Set("acq11", "explanation", "Cystoid macular oedema follows."), "", "",
         "", ""},
        {"a word that starts like a US spelling", Set("ocu11", "explanation", "A risk of colorectal cancer."), "", "",
         "", ""},
        {"a figure's fixed label keeps its wording, in the labels and their list",
         [](json& q, const std::string& k) {
             if (k != "bas310") return;
             q["ans3"] = "Schlemm’s canal";
             q["explanation"] = "The correct answers(starting from top-left, clockwise) are: a, b, Schlemm’s canal.";
         },
         "", "", "", ""},
        {"the two questions of a shared key",
         [](json& q, const std::string& k) {
             // lids26 belongs to two questions, so both get the same options; that must not be
             // reported as a repeat.
             if (k == "lids26") q["correctAns"] = "Same", q["falseAns1"] = "Other", q["falseAns2"] = "Third";
         },
         "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto findings = FindingsAfter(c.edit);
        EXPECT_TRUE(findings.empty()) << c.what << ": " << (findings.empty() ? "" : findings.front().Message());
    }
}

// The shipped bank follows the style; no category's key is the longest option in more than two
// items of five, and the bank's in no more than a third.
TEST(HouseStyle, TheRealBankFollowsIt) {
    const auto& real = testing::RealBank();
    ASSERT_TRUE(real.bank.IsLoaded()) << real.error.value_or("");
    for (const auto& f : CheckHouseStyle(real.bank)) ADD_FAILURE() << f.Message();
    const auto shares = KeyLongestShares(real.bank);
    // Multiplied out to stay in whole numbers: 10 of 25 passes with 50 against 50, 11 of 25 fails
    // with 55.
    for (const auto& share : shares)
        EXPECT_LE(share.longest * 5, share.items * 2) << share.category << ": " << share.longest << " of " << share.items;
    // The last share is that of the whole bank, held to the stricter third: 10 of 30 passes, 11 of
    // 30 does not.
    EXPECT_LE(shares.back().longest * 3, shares.back().items) << "the bank";
}

}  // namespace
}  // namespace fovea
