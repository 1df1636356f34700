// The answer history in both stores: kept across a reopen, bounded by folding, and an import's
// replacement applied whole or not at all.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/temp_dir.h"

namespace fovea {
namespace {

AnswerEntry Entry(const std::string& q, int64_t time, bool right, bool first, const std::string& run = "level") {
    return {q, time, right, first, run};
}

TEST(AnswerHistoryFold, OldestEntriesBecomeCountsThatMergeWithEarlierOnes) {
    AnswerHistory h;
    h.folded = {{"bas11", 2, 1, 2, 1, 50}};
    h.entries = {Entry("bas11", 100, false, true), Entry("bas11", 110, true, false), Entry("lens3", 120, true, true),
                 Entry("bas11", 130, true, true)};
    // The argument is how many entries to keep, so the three oldest go. The two for bas11 join its
    // earlier tally: answers 2 + 2 = 4, right 1 + 1 = 2, first tries 2 + 1 = 3, right first tries
    // 1 + 0 = 1, and the time moves from 50 to 110. lens3 had no tally and gets a new one.
    h.FoldOldest(1);
    ASSERT_EQ(h.entries.size(), 1u);
    EXPECT_EQ(h.entries[0].time, 130) << "the newest entry stays";
    ASSERT_EQ(h.folded.size(), 2u);
    EXPECT_EQ(h.folded[0], (AnswerTally{"bas11", 4, 2, 3, 1, 110}));
    EXPECT_EQ(h.folded[1], (AnswerTally{"lens3", 1, 1, 1, 1, 120}));
    AnswerHistory same = h;
    h.FoldOldest(5);
    EXPECT_EQ(h, same) << "nothing to fold under the bound";
}

// Both stores behind one interface: the file (reopened to prove durability) and memory.
struct StoreCase {
    const char* name;
    bool file;
};

struct HistoryStore : ::testing::TestWithParam<StoreCase> {
    HistoryStore() { log.echoToStderr = false; }
    // The memory store lives in the fixture: "reopening" it hands out the same one.
    std::shared_ptr<Prefs> Open() {
        // The empty deleter is needed because memory is a member of the fixture: dropping the last
        // pointer must not free it, and the next Open must find its contents.
        if (!GetParam().file) return std::shared_ptr<Prefs>(&memory, [](Prefs*) {});
        return OpenPrefs(path, log);
    }
    // Declared before path, which is built from it; members are initialised in the order they are
    // declared.
    TempDir temp{"fovea-history"};
    std::string path = temp / "prefs.sqlite3";
    Log log;
    MemoryPrefs memory;
};

TEST_P(HistoryStore, EntriesComeBackInOrderAfterAReopen) {
    {
        // The inner block releases the store before the reopen, so in the file case the entries
        // below come from what was saved.
        auto p = Open();
        EXPECT_TRUE(p->Answers().entries.empty()) << "a fresh store has no history";
        EXPECT_TRUE(p->AppendAnswer(Entry("bas11", 1000, false, true)));
        EXPECT_TRUE(p->AppendAnswer(Entry("bas11", 1010, true, false)));
        EXPECT_TRUE(p->AppendAnswer(Entry("it's; --", 1020, true, true, "review")));  // bound, never spliced
    }
    auto p = Open();
    AnswerHistory h = p->Answers();
    ASSERT_EQ(h.entries.size(), 3u);
    EXPECT_EQ(h.entries[0], Entry("bas11", 1000, false, true));
    EXPECT_EQ(h.entries[1], Entry("bas11", 1010, true, false));
    EXPECT_EQ(h.entries[2], Entry("it's; --", 1020, true, true, "review"));
    EXPECT_TRUE(h.folded.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(HistoryStore, PastItsLimitTheHistoryFoldsItsOldestEntries) {
    auto p = Open();
    // One entry more than kLimit, which is enough to make the store fold; the count then falls to
    // kKeep.
    const size_t total = AnswerHistory::kLimit + 1;
    for (size_t i = 0; i < total; ++i)
        ASSERT_TRUE(p->AppendAnswer(Entry(i % 2 ? "bas11" : "lens3", static_cast<int64_t>(i), i % 3 == 0, true)));
    // Open runs before the old pointer is released, so in the file case both stores are open for a
    // moment.
    p = Open();
    AnswerHistory h = p->Answers();
    ASSERT_EQ(h.entries.size(), AnswerHistory::kKeep);
    EXPECT_EQ(h.entries.back().time, static_cast<int64_t>(total - 1));
    int32_t folded = 0, right = 0;
    for (const auto& t : h.folded) folded += t.answers, right += t.firstRight;
    EXPECT_EQ(folded, static_cast<int32_t>(total - AnswerHistory::kKeep));
    int expectedRight = 0;
    // The folded entries are the oldest, so their times run from 0 and every third was right: of
    // the first seven, 0, 3 and 6 give 3. All were first tries, so right answers and right first
    // tries are the same number.
    for (size_t i = 0; i < total - AnswerHistory::kKeep; ++i) expectedRight += i % 3 == 0;
    EXPECT_EQ(right, expectedRight) << "folding keeps the first-try counts";
}

TEST_P(HistoryStore, AReplacementSwapsEntriesAndHistoryAndKeepsWhatItDoesNotName) {
    auto p = Open();
    p->SetInt("BasicsLVL", 4);
    p->SetString("bas11", "bas11");
    p->SetInt("result_gdpr_sdk", 1);
    p->AppendAnswer(Entry("bas11", 5, true, true));
    p->PutReviewCard({"bas11", 1, 500});
    p->PutReviewCard({"bas12", 0, 600});
    ProgressImage image;
    image.remove = {"BasicsLVL", "bas11", "LensLVL"};  // an absent key is no fault
    // The deck and the answers are replaced as a whole, so the earlier cards and the answer at
    // time 5 go without being named. Key-value entries go by name, which is why result_gdpr_sdk
    // stays.
    image.deck = {{"lens3", 2, 700}};
    image.put = {{"OrbitLVL", 3}, {"lens3", std::string("lens3")}};
    image.answers.entries = {Entry("lens3", 7, false, true, "test")};
    image.answers.folded = {{"orb11", 3, 2, 2, 1, 6}};
    ASSERT_TRUE(p->ReplaceProgress(image));
    p = Open();
    std::map<std::string, PrefValue> expected{{"OrbitLVL", 3}, {"lens3", std::string("lens3")}, {"result_gdpr_sdk", 1}};
    EXPECT_EQ(p->All(), expected);
    EXPECT_EQ(p->Answers(), image.answers);
    EXPECT_EQ(p->ReviewCards(), image.deck);
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryStore, ::testing::Values(StoreCase{"File", true}, StoreCase{"Memory", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A replacement that fails part way (here a trigger refuses one deck card, the last part written,
// after the entries and the history were already changed inside the transaction) leaves the file
// exactly as it was.
TEST(HistoryFile, AReplacementThatFailsPartWayChangesNothing) {
    Log log;
    log.echoToStderr = false;
    TempDir temp{"fovea-history"};
    const std::string path = temp / "prefs.sqlite3";
    {
        auto p = OpenPrefs(path, log);
        p->SetInt("BasicsLVL", 4);
        p->AppendAnswer(Entry("bas11", 5, true, true));
        // Besides giving the deck something to lose, this card makes the store create review_deck,
        // which must exist before the trigger can be attached to it.
        p->PutReviewCard({"bas11", 1, 500});
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A trigger is stored in the database file, so the store's own connection, opened afterwards,
    // obeys it too.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON review_deck WHEN NEW.question = 'bad1' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto p = OpenPrefs(path, log);
    const auto entriesBefore = p->All();
    const auto historyBefore = p->Answers();
    const auto deckBefore = p->ReviewCards();
    ProgressImage image;
    image.remove = {"BasicsLVL"};
    // lens3 is listed before bad1, so a good card can already be written when the refusal comes,
    // and that too must be undone.
    image.deck = {{"lens3", 2, 700}, {"bad1", 0, 800}};
    image.put = {{"OrbitLVL", 3}};
    image.answers.entries = {Entry("lens3", 7, true, true)};
    log.Clear();
    EXPECT_FALSE(p->ReplaceProgress(image));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.rfind("Replacing the progress failed: ", 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(p->All(), entriesBefore);
    EXPECT_EQ(p->Answers(), historyBefore);
    EXPECT_EQ(p->ReviewCards(), deckBefore);
    // Released before the reopen, so the second round of checks reads the file afresh and not what
    // the first store may hold in memory.
    p.reset();
    p = OpenPrefs(path, log);
    EXPECT_EQ(p->All(), entriesBefore);
    EXPECT_EQ(p->Answers(), historyBefore);
    EXPECT_EQ(p->ReviewCards(), deckBefore);
}

}  // namespace
}  // namespace fovea
