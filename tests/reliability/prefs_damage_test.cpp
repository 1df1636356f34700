// Damaged or unusable preferences files: each gives one clear error line, the app goes on, and
// nothing that was stored is overwritten. (Random bytes, a truncated database, a foreign schema
// and a folder at the path are covered by tests/platform/prefs_test.cpp.)

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "host/app_host.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "reliability/support.h"
#include "state/game_manager.h"
#include "support/fake_platform.h"

namespace fovea {
namespace {

using reliability::AsUnprivileged;
using reliability::RunProgram;
using reliability::TempDir;

std::vector<std::string> Errors(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

// A healthy store holding a little progress and a favourite, written the way the app writes.
void MakeStore(const std::string& path) {
    Log quiet;
    quiet.echoToStderr = false;
    auto p = OpenPrefs(path, quiet);
    p->SetInt("OrbitLVL", 3);
    p->SetString("orb23", "orb23");
}

// The entries as SQLite itself reads them, bypassing the app.
std::map<std::string, std::string> Raw(const std::string& path) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : reliability::fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DamagedPrefs, ShapesOfFileThatAreNotAStore) {
    struct Case {
        const char* what;
        std::function<void(TempDir&, const std::string&)> make;
        bool keptAside;      // renamed aside and a fresh store started
        int errors;
        bool takesWrites;    // false: writes are refused with a reason, nothing is followed
    };
    const Case cases[] = {
        {"our mark on a table of another shape",
         [](TempDir&, const std::string& p) {
             sqlite3* db;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "PRAGMA application_id=1179604549; CREATE TABLE prefs(name TEXT, level INTEGER);",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true, 1, true},
        {"a symbolic link to another store",
         [](TempDir& d, const std::string& p) {
             MakeStore(d / "elsewhere.sqlite3");
             reliability::fs::create_symlink(d / "elsewhere.sqlite3", p);
         },
         false, 1, false},
        {"a dangling symbolic link",
         [](TempDir& d, const std::string& p) { reliability::fs::create_symlink(d / "nowhere", p); }, false, 1, false},
        {"a zero-length file",
         [](TempDir&, const std::string& p) { std::ofstream(p, std::ios::binary).flush(); }, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "prefs.sqlite3";
        c.make(dir, path);
        const auto rawBefore = Raw(dir / "elsewhere.sqlite3");
        Log log;
        log.echoToStderr = false;
        auto prefs = OpenPrefs(path, log);
        ASSERT_EQ(static_cast<int>(Errors(log).size()), c.errors) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(log.Lines().size(), Errors(log).size()) << "nothing else is logged";
        log.Clear();
        EXPECT_EQ(prefs->SetInt("BasicsLVL", 2), c.takesWrites) << prefs->WriteError();
        EXPECT_EQ(prefs->GetInt("BasicsLVL"), c.takesWrites ? 2 : 0) << "a refused write changes nothing";
        if (!c.takesWrites) {
            EXPECT_NE(prefs->WriteError().find("link"), std::string::npos) << prefs->WriteError();
        }
        bool aside = false;
        for (auto& name : FilesIn(dir.Path())) aside = aside || name.find(".damaged-") != std::string::npos;
        EXPECT_EQ(aside, c.keptAside);
        prefs.reset();
        EXPECT_EQ(Raw(dir / "elsewhere.sqlite3"), rawBefore) << "what a link points at is never written";
        if (std::string(c.what).find("link") != std::string::npos) {
            EXPECT_TRUE(reliability::fs::is_symlink(path)) << "the link itself stays";
        }
    }
}

TEST(DamagedPrefs, TheLogStaysIntactBesideAGoodStore) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    MakeStore(path);
    std::ofstream(path + "-wal", std::ios::binary) << std::string(5000, '\xA5');
    Log log;
    log.echoToStderr = false;
    auto prefs = OpenPrefs(path, log);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(prefs->GetInt("OrbitLVL"), 3);
    EXPECT_EQ(prefs->GetString("orb23"), "orb23");
}

// Read-only modes: root writes through them, so these run as an unprivileged user in a child.
struct ReadOnlyPrefs : ::testing::Test {
    void SetUp() override {
        // The unprivileged user must be able to reach the folder.
        reliability::fs::permissions(dir.Path(), reliability::fs::perms::all);
        path = dir / "prefs.sqlite3";
    }
    // Opens the store as the unprivileged user, tries to write, and reports the error lines:
    // "<count>|<OrbitLVL read after the refused write>|<lines>".
    std::optional<std::string> OpenAndWriteAsUser() {
        return AsUnprivileged([this] {
            Log log;
            log.echoToStderr = false;
            auto prefs = OpenPrefs(path, log);
            prefs->SetInt("OrbitLVL", 5);
            prefs->DeleteKey("orb23");
            std::string report = std::to_string(Errors(log).size()) + "|" + std::to_string(prefs->GetInt("OrbitLVL"));
            for (auto& e : Errors(log)) report += "|" + e;
            return report;
        });
    }
    TempDir dir;
    std::string path;
};

// The cases compare bytes, not entries: opening the store as root to read it would create its
// side files, which changes the case.
TEST_F(ReadOnlyPrefs, AReadOnlyFileIsNeverWritten) {
    MakeStore(path);
    chmod(path.c_str(), 0644);  // the unprivileged user may read it, not write it
    const std::string before = Bytes(path);
    const auto files = FilesIn(dir.Path());
    auto report = OpenAndWriteAsUser();
    if (!report) GTEST_SKIP() << "cannot drop privileges here";
    // One line at open, one for each refused write; the stored level is still read.
    EXPECT_EQ(report->substr(0, 4), "3|3|") << *report;
    EXPECT_NE(report->find("may not be written"), std::string::npos) << *report;
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(FilesIn(dir.Path()), files);
}

TEST_F(ReadOnlyPrefs, AReadOnlyFolderIsNamedAsSuchAndItsStoreKept) {
    MakeStore(path);
    chown(path.c_str(), reliability::kNobody, reliability::kNobody);  // the file is theirs...
    chmod(dir.Path().c_str(), 0755);                                     // ...the folder is not
    const std::string before = Bytes(path);
    const auto files = FilesIn(dir.Path());
    auto report = OpenAndWriteAsUser();
    if (!report) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(report->substr(0, 4), "3|3|") << *report;
    EXPECT_NE(report->find("folder is not writable"), std::string::npos) << *report << " (not \"damaged\")";
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(FilesIn(dir.Path()), files) << "nothing renamed, nothing created";
}

TEST_F(ReadOnlyPrefs, AReadOnlyFolderWithoutAStoreCreatesNothing) {
    chmod(dir.Path().c_str(), 0755);
    auto report = OpenAndWriteAsUser();
    if (!report) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(report->substr(0, 4), "3|0|") << *report;
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// Entries of our own schema holding what the app never writes: the app starts on them, says
// what it could not use, and leaves them as they are until the user changes that entry.
TEST(DamagedPrefs, EntriesTheAppNeverWritesAreSurvived) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    {
        Log quiet;
        quiet.echoToStderr = false;
        auto p = OpenPrefs(path, quiet);
        p->SetString("BasicsLVL", "three");      // text where a level belongs
        p->SetInt("OrbitLVL", 99);               // a level out of range
        p->SetInt("LensLVL", -7);
        p->SetInt("bas11", 5);                   // a favourite holding a number
        p->SetString("bas12", "orb23");          // a favourite holding another key
        p->SetString("bas13", "");               // a favourite holding nothing
        p->SetString("no such key", "x");        // a key that is not ours
    }
    const auto before = Raw(path);
    Log log;
    log.echoToStderr = false;
    Options options;
    options.prefsPath = path;
    options.headless = true;
    options.seed = 3;
    {
        AppHost host(options, log, std::make_unique<testing::FakePlatform>(log));
        host.Start();
        for (int i = 0; i < 200; ++i) host.Frame(1 / 60.0f);
        auto* clp = CategoryLevelProgress::CLP;
        ASSERT_NE(clp, nullptr);
        EXPECT_EQ(clp->LevelOf(Category::Basics), 1);
        EXPECT_EQ(clp->LevelOf(Category::Orbit), 6);
        EXPECT_EQ(clp->LevelOf(Category::Lens), 1);
    }
    const auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 3u) << "one line for each level that cannot be used";
    EXPECT_NE(errors[0].find("BasicsLVL"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("OrbitLVL"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("LensLVL"), std::string::npos) << errors[2];
    EXPECT_EQ(Raw(path), before) << "starting writes nothing";
}

// The real binary on damaged files: one line on stderr, a normal exit, the original kept.
TEST(DamagedPrefs, TheAppSaysItOnceAndGoesOn) {
    const std::string fovea = reliability::FoveaBinary();
    if (fovea.empty()) GTEST_SKIP() << "FOVEA_BINARY is not set";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool unprivileged;
    };
    const Case cases[] = {
        {"random bytes", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(3000, '\x9c'); }, false},
        {"a folder at the path", [](const std::string& p) { reliability::fs::create_directory(p); }, false},
        {"a truncated store",
         [](const std::string& p) {
             MakeStore(p);
             sqlite3* db;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             reliability::fs::resize_file(p, 1500);
         },
         false},
        {"a read-only file",
         [](const std::string& p) {
             MakeStore(p);
             chmod(p.c_str(), 0644);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        reliability::fs::permissions(dir.Path(), reliability::fs::perms::all);
        const std::string path = dir / "prefs.sqlite3";
        c.make(path);
        std::string original;
        if (reliability::fs::is_regular_file(path)) {
            std::ifstream in(path, std::ios::binary);
            original.assign(std::istreambuf_iterator<char>(in), {});
        }
        auto r = RunProgram({fovea, "--automation", "--prefs", path}, "{\"cmd\":\"advance\",\"seconds\":3.1}\n"
                                                                      "{\"cmd\":\"tap\",\"target\":\"Basics/LessonButton\"}\n"
                                                                      "{\"cmd\":\"prefs\"}\n",
                            c.unprivileged);
        if (r.status == 120) GTEST_SKIP() << "cannot drop privileges here";
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.ErrorLines().size(), 1u) << r.err;
        ASSERT_EQ(r.OutLines().size(), 3u) << r.out;
        EXPECT_NE(r.OutLines()[1].find("\"ok\":true"), std::string::npos) << "the map works";
        if (!original.empty()) {
            // Whatever was there is still there, in place or aside, byte for byte.
            bool found = false;
            for (auto& name : FilesIn(dir.Path())) {
                std::ifstream in(dir / name, std::ios::binary);
                found = found || std::string(std::istreambuf_iterator<char>(in), {}) == original;
            }
            EXPECT_TRUE(found) << "the original bytes are kept";
        }
    }
}

}  // namespace
}  // namespace fovea
