/*
 * Opens a preferences file in a temporary folder, writes through it, and opens it again to check
 * what was kept. In between, a test may go behind the store's back with plain SQLite or file
 * calls: to lock the file, plant values out of range, or damage it. Stores sit in inner blocks or
 * are reset where the file must be closed before the next step. The shared log is part of the
 * outcome: successful runs must leave it empty and failures must add a known number of lines, so
 * it is cleared where earlier steps may have written to it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/temp_dir.h"

namespace fovea {
namespace {

namespace fs = std::filesystem;

struct PrefsFile : ::testing::Test {
    // temp is declared before dir and path, so it exists when they are built from it.
    PrefsFile() : dir(temp.Path()), path(temp / "prefs.sqlite3") { log.echoToStderr = false; }
    // Lists the files OpenPrefs has set aside, known by the marker in their names. Directory order
    // is unspecified, so the caller first checks that there is just one.
    std::vector<std::string> Aside() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    TempDir temp{"fovea-prefs"};
    std::string dir, path;
    Log log;
};

TEST_F(PrefsFile, EntriesKeepTheirTypesAcrossAReopen) {
    {
        auto p = OpenPrefs(path, log);
        p->SetInt("BasicsLVL", 3);
        p->SetString("bas11", "bas11");
        p->SetString("it's; DROP TABLE prefs; --", "’ – ° μ");  // keys are bound, never spliced
        p->SetInt("gone", 1);
        p->DeleteKey("gone");
        p->SetInt("BasicsLVL", 4);
    }
    auto p = OpenPrefs(path, log);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(p->GetInt("BasicsLVL"), 4);
    EXPECT_EQ(p->GetString("bas11"), "bas11");
    EXPECT_EQ(p->GetString("it's; DROP TABLE prefs; --"), "’ – ° μ");
    EXPECT_FALSE(p->HasKey("gone"));
    EXPECT_EQ(p->GetString("BasicsLVL", "none"), "none") << "an integer is not read as a string";
    EXPECT_EQ(p->GetInt("bas11", -1), -1);
    // BasicsLVL, bas11 and the quoted key: writing BasicsLVL twice made one entry, and the deleted
    // key left none.
    EXPECT_EQ(p->All().size(), 3u);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits; 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(PrefsFile, TheReviewDeckIsItsOwnTableAndKeepsItsCardsAcrossAReopen) {
    const ReviewCard a{"gla552", 2, 1'800'000'000'000};  // a due time past 32 bits
    const ReviewCard b{"it's'; DROP TABLE review_deck; --", 0, 86400};
    {
        auto p = OpenPrefs(path, log);
        EXPECT_TRUE(p->ReviewCards().empty()) << "a fresh file has no deck table yet";
        EXPECT_TRUE(p->RemoveReviewCard("bas11")) << "removing from a file without the table";
        // Overwritten by the next line; if the second card were added instead, the deck below
        // would hold three.
        ASSERT_TRUE(p->PutReviewCard({"gla552", 0, 5}));
        ASSERT_TRUE(p->PutReviewCard(a));  // replaces the first card of the question
        ASSERT_TRUE(p->PutReviewCard(b));
        ASSERT_TRUE(p->PutReviewCard({"bas11", 1, 7}));
        ASSERT_TRUE(p->RemoveReviewCard("bas11"));
        p->SetInt("BasicsLVL", 3);
    }
    auto p = OpenPrefs(path, log);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(p->ReviewCards(), (std::vector<ReviewCard>{a, b}));
    EXPECT_EQ(p->All().size(), 1u) << "the deck is not among the key-value entries";

    ASSERT_TRUE(p->ReplaceReviewCards({{"orb36", 3, 9}}));
    EXPECT_EQ(p->ReviewCards(), (std::vector<ReviewCard>{{"orb36", 3, 9}}));
    // An empty list is a valid replacement and empties the deck.
    ASSERT_TRUE(p->ReplaceReviewCards({}));
    EXPECT_TRUE(p->ReviewCards().empty());
    EXPECT_EQ(p->GetInt("BasicsLVL"), 3) << "clearing the deck leaves the progress alone";
}

TEST_F(PrefsFile, AReplacementOfTheDeckThatFailsPartWayChangesNothing) {
    auto p = OpenPrefs(path, log);
    ASSERT_TRUE(p->PutReviewCard({"gla552", 1, 100}));
    // Another program keeps a write lock past the busy timeout: the transaction cannot begin.
    sqlite3* other;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
    // write, and the store could still write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log.Clear();
    EXPECT_FALSE(p->ReplaceReviewCards({{"orb36", 0, 1}, {"bas11", 0, 1}}));
    EXPECT_FALSE(p->PutReviewCard({"orb36", 0, 1}));
    EXPECT_EQ(log.Lines().size(), 2u) << "each refused write is logged";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(p->ReviewCards(), (std::vector<ReviewCard>{{"gla552", 1, 100}}));
    // A replacement naming a question twice keeps the later card, as two puts would.
    EXPECT_TRUE(p->ReplaceReviewCards({{"orb36", 0, 1}, {"orb36", 2, 3}}));
    EXPECT_EQ(p->ReviewCards(), (std::vector<ReviewCard>{{"orb36", 2, 3}}));
}

TEST_F(PrefsFile, HandEditedIntegersBeyond32BitsSaturate) {
    { OpenPrefs(path, log)->SetInt("LensLVL", 1); }
    sqlite3* db;
    sqlite3_open(path.c_str(), &db);
    // The values are 2^32 + 1 and its negative; cut to their low 32 bits they would read as 1 and
    // -1. SQLite integers go up to 64 bits, so the file can hold them. The UPDATE needs the
    // LensLVL row written just before.
    sqlite3_exec(db,
                 "UPDATE prefs SET value = 4294967297 WHERE key = 'LensLVL';"
                 "INSERT INTO prefs VALUES('OrbitLVL', -4294967297);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto p = OpenPrefs(path, log);
    EXPECT_EQ(p->GetInt("LensLVL"), INT32_MAX) << "not wrapped round to 1";
    EXPECT_EQ(p->GetInt("OrbitLVL"), INT32_MIN);
}

TEST_F(PrefsFile, ADamagedOrForeignFileIsKeptAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"random bytes", [](const std::string& p) { std::ofstream(p) << "this is not a database at all"; }},
        {"a foreign schema",
         [](const std::string& p) {
             // A readable SQLite file with an unknown table, so it has to be turned down for its
             // schema and not for being unreadable.
             sqlite3* db;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE patients(id INTEGER); INSERT INTO patients VALUES(1);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a truncated database",
         [this](const std::string& p) {
             {
                 // 400 values of 200 characters are about 80 KB, enough to fill many pages, so
                 // that halving the file loses real content.
                 auto good = OpenPrefs(p, log);
                 for (int i = 0; i < 400; ++i) good->SetString("key" + std::to_string(i), std::string(200, 'x'));
             }
             // Fold the WAL in, then cut the file in half.
             sqlite3* db;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty folder, or the file set aside in the case before would be
        // counted again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        auto original = fs::file_size(path);
        // Drops whatever making the file may have logged, so the one line below comes from
        // OpenPrefs.
        log.Clear();
        auto p = OpenPrefs(path, log);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos);
        EXPECT_NE(log.Lines()[0].text.find(aside[0]), std::string::npos);
        EXPECT_EQ(fs::file_size(aside[0]), original) << "kept as it was";
        p->SetInt("BasicsLVL", 2);
        EXPECT_EQ(p->GetInt("BasicsLVL"), 2);
        // Nothing of the old file was carried into the fresh store.
        EXPECT_EQ(p->All().size(), 1u);
    }
}

TEST_F(PrefsFile, AnUnusableLocationRefusesWritesAndSaysWhy) {
    fs::create_directories(path);  // a directory where the file should be
    auto p = OpenPrefs(path, log);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_FALSE(p->SetInt("BasicsLVL", 2));
    EXPECT_EQ(p->WriteError(), "it is not a regular file");
    EXPECT_EQ(p->GetInt("BasicsLVL"), 0) << "a refused write changes nothing";
    EXPECT_TRUE(fs::is_directory(path));

    // The place becomes usable: the next write goes to a fresh file there.
    fs::remove_all(path);
    // The same p is used, without reopening, so it must try the location again at a write and not
    // hold on to its first failure.
    EXPECT_TRUE(p->SetInt("BasicsLVL", 2)) << p->WriteError();
    p.reset();
    EXPECT_EQ(OpenPrefs(path, log)->GetInt("BasicsLVL"), 2);
    // A read-only file and folder: ReadOnlyPrefs (tests/reliability), run as an unprivileged user.
}

}  // namespace
}  // namespace fovea
