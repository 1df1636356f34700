// The preferences store in a hostile environment: a full disk, another program holding the
// file, two copies of the app at once, and damaged files met in awkward states. Only damage
// moves a file aside; everything else leaves it where it is, keeps what could be read, refuses
// the write honestly and takes it at the next write that can be made.

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <pwd.h>
#include <sys/resource.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>

#include "support/app_fixture.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "reliability/support.h"
#include "state/player_pref_manager.h"

namespace fovea {
namespace {

using reliability::TempDir;
namespace fs = reliability::fs;

// Reads the whole file in binary mode, so the result compares byte for byte. A file that cannot be
// opened yields an empty string, because the iterator over a failed stream is already at its end.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Picks out the lines at level Error; warnings and notes do not count. The tests use the size of
// the result as the number of faults the store reported.
std::vector<std::string> Errors(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

// Matches on the name alone, so a journal moved aside is listed next to its database. Directory
// order is unspecified, hence the sort.
std::vector<std::string> Aside(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A healthy store holding a little progress and a favourite, written the way the app writes.
void MakeStore(const std::string& path) {
    Log quiet;
    quiet.echoToStderr = false;
    // The store closes when this function returns, so callers see a finished file that no
    // connection of this process still holds.
    auto p = OpenPrefs(path, quiet);
    p->SetInt("OrbitLVL", 3);
    p->SetString("orb23", "orb23");
    p->PutReviewCard({"orb24", 0, 86400});
    p->AppendAnswer({"orb24", 1000, false, true, "level"});
}

// The entries as SQLite itself reads them, bypassing the app.
std::map<std::string, std::string> Raw(const std::string& path) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    // Read-only opening never creates the file, so a missing store gives an empty map instead of a
    // fresh database that would hide the loss.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // quote() keeps the stored type visible: the integer 3 comes back as 3, while the text
        // lens11 comes back as 'lens11' with its quotes. The expectations on the returned map rely
        // on that difference.
        if (sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // success branch. Closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

// A disk that can be filled: a small tmpfs of the test's own (in a private mount namespace, so
// nothing outside sees it), else a file-size limit on this process, which SQLite meets the same
// way as a full disk.
class SmallDisk {
public:
    SmallDisk() {
        // Being static, this runs once per process: the namespace is entered by the first
        // SmallDisk and shared by the later ones. An empty result means mounting may be tried;
        // otherwise the text is the reason it cannot be.
        static const std::string mountable = [] {
            if (std::getenv("FOVEA_TEST_NO_TMPFS")) return std::string("FOVEA_TEST_NO_TMPFS is set");
            if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
            // A new namespace starts with the propagation settings of the old one, so on a shared
            // root the tmpfs would still show up outside. Making every mount private, recursively,
            // stops that.
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("private mounts: ") + std::strerror(errno);
            return std::string();
        }();
        // The cap of 2 MB keeps Fill short and bounds the memory it can take.
        tmpfs = mountable.empty() && mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=2m") == 0;
        if (!tmpfs) reason = mountable.empty() ? std::string("mount: ") + std::strerror(errno) : mountable;
    }
    ~SmallDisk() {
        // The body runs before the member dir is destroyed, so the limit is lifted and the tmpfs
        // is off the folder before the folder itself is cleaned up. MNT_DETACH lets the unmount
        // succeed even if some file there is still open.
        Free();
        if (tmpfs) umount2(dir.Path().c_str(), MNT_DETACH);
    }
    std::string operator/(const std::string& name) const { return dir / name; }
    // What a write meets when the disk is full, in the store's words.
    std::string FullWhy() const {
        // The two ways of filling end in different system errors, and the store words them
        // differently, so expected messages must be built from here and not written out in a test.
        return tmpfs ? "the disk is full" : "the file has reached the size this system allows";
    }
    void Fill() {
        if (tmpfs) {
            std::ofstream filler(dir / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            // Flushing after each block pushes it to the system, so the loop sees the failure as
            // soon as space runs out. With 4096-byte blocks and 2 MB that takes at most 512
            // rounds, fewer because the store already occupies some pages.
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
        } else {
            // SIGXFSZ would end the test; the write fails with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit drops to one byte. The hard limit stays unlimited, so Free can
            // raise the soft one again. Files that are already longer stay whole and readable; it
            // is writing past the first byte that fails.
            rlimit small{1, RLIM_INFINITY};
            // The limit belongs to the whole process and not to one folder, so until Free is
            // called it also hits writes to files elsewhere.
            setrlimit(RLIMIT_FSIZE, &small);
            limited = true;
        }
    }
    // May be called repeatedly: the tests call it as their release step and the destructor calls
    // it again. The flag is cleared after the first time, and removing a filler that is not there
    // is no error.
    void Free() {
        if (limited) {
            rlimit none{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &none);
            limited = false;
        }
        fs::remove(dir / "filler");
    }
    // Set once in the constructor; it selects both how Fill works and which reason FullWhy gives.
    bool tmpfs = false;
    std::string reason;  // why there is no tmpfs

private:
    TempDir dir;
    bool limited = false;
};

// Another program holding the file: a child process with its own connection (or a plain lock
// on the whole file) until Release.
class Holder {
public:
    // `sql` empty: a POSIX write lock on the whole file, as a backup or sync tool may take.
    Holder(const std::string& path, const std::string& sql) {
        int ready[2];
        // One pipe carries the child's answer to the parent, the other keeps the child waiting. If
        // either cannot be made, pid stays -1 and held stays false, so Release has nothing to do.
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        // A separate process is essential. POSIX locks belong to a process, so a lock taken here
        // would not stand in the way of a store opened by this same process.
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The child must drop its own copy of the write end, or its read on this pipe would
            // never reach end of file and the parent would wait for it forever.
            close(release[1]);
            bool ok = false;
            sqlite3* db = nullptr;
            if (sql.empty()) {
                int fd = open(path.c_str(), O_RDWR);
                // The zeroed start and length, counted from SEEK_SET, mean the range from the
                // first byte to the end of the file, however far it grows. F_SETLK does not wait,
                // so a lock someone else holds makes ok false at once.
                struct flock l {};
                l.l_type = F_WRLCK;
                l.l_whence = SEEK_SET;
                ok = fd >= 0 && fcntl(fd, F_SETLK, &l) == 0;
            } else {
                // The connection is left open with its transaction unfinished, because that is
                // what keeps the locks. They go when the child exits, and nothing is ever
                // committed.
                ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            char c = ok ? '1' : '0';
            ssize_t ignored = write(ready[1], &c, 1);
            ignored = read(release[0], &c, 1);  // until the parent closes its end
            (void)ignored;
            // Leaves without running destructors or exit handlers, which in a forked copy would
            // act on the parent's fixtures and test state a second time.
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before answering ends the read below
        // with 0 bytes, and held stays false instead of the test hanging.
        close(ready[1]);
        close(release[0]);
        char c = 0;
        // Blocks until the child has answered, so once the constructor returns with held true, the
        // lock is in place.
        held = read(ready[0], &c, 1) == 1 && c == '1';
        close(ready[0]);
    }
    ~Holder() { Release(); }
    void Release() {
        // Covers a failed fork, a constructor that gave up early and a second call, since the
        // tests release explicitly and the destructor does so again.
        if (pid <= 0) return;
        close(release[1]);
        // Waiting for the child to be gone guarantees that its locks are gone too, so a write made
        // right after Release cannot still run into them.
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    bool held = false;

private:
    pid_t pid = -1;
    int release[2] = {-1, -1};
};

// ---- faults that are not damage ----

TEST(StoreFaults, AFileThatCannotBeWrittenNowIsKeptReadAndWrittenLater) {
    // Runs each fault through the same three stages: what was stored can still be read, each kind
    // of write is refused with the right reason and leaves no trace, and after the release the
    // store takes writes again.
    struct Case {
        const char* what;
        bool disk;            // needs the small disk
        bool atStart;         // the fault is there before the store opens
        // Makes the fault; returns a release step.
        std::function<std::function<void()>(SmallDisk&, const std::string& path)> fault;
        std::string why;      // the reason a refused write gives (empty: the disk's)
    };
    const Case cases[] = {
        {"the disk is full at start", true, true,
         [](SmallDisk& d, const std::string&) {
             d.Fill();
             return std::function<void()>([&d] { d.Free(); });
         },
         ""},
        {"the disk fills during the run", true, false,
         [](SmallDisk& d, const std::string&) {
             d.Fill();
             return std::function<void()>([&d] { d.Free(); });
         },
         ""},
        {"another program locks the whole file at start", false, true,
         [](SmallDisk&, const std::string& p) {
             // std::function needs a copyable callable, and copying a Holder would duplicate its
             // process id and pipe ends. The shared pointer lets copies of the release step share
             // one holder.
             auto h = std::make_shared<Holder>(p, "");
             EXPECT_TRUE(h->held);
             return std::function<void()>([h] { h->Release(); });
         },
         "another program is holding the file"},
        {"another program holds the database exclusively at start", false, true,
         [](SmallDisk&, const std::string& p) {
             // On a WAL database BEGIN EXCLUSIVE alone still lets others read. The exclusive
             // locking mode shuts them out entirely, and the SELECT makes the connection really
             // use the file.
             auto h = std::make_shared<Holder>(p, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                                  "SELECT count(*) FROM prefs;");
             EXPECT_TRUE(h->held);
             return std::function<void()>([h] { h->Release(); });
         },
         "another program is holding the file"},
        {"another program holds the write lock past the busy timeout", false, false,
         [](SmallDisk&, const std::string& p) {
             // BEGIN IMMEDIATE takes the write lock without blocking readers of a WAL database.
             // The DELETE matches no key that MakeStore wrote, and with no COMMIT the lock stays
             // until the holder is released.
             auto h = std::make_shared<Holder>(p, "BEGIN IMMEDIATE; DELETE FROM prefs WHERE key = 'none';");
             EXPECT_TRUE(h->held);
             return std::function<void()>([h] { h->Release(); });
         },
         "another program is holding the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built for every case, since it also provides the folder; only the disk cases fill it.
        // Declared first, it outlives the store and the release step that refers to it.
        SmallDisk disk;
        if (c.disk && !disk.tmpfs) {
            // The file-size limit stands in; say so rather than pass silently as a tmpfs case.
            std::cerr << "[ note ] " << c.what << ": no tmpfs (" << disk.reason << "), a file-size limit instead\n";
        }
        const std::string path = disk / "prefs.sqlite3";
        MakeStore(path);
        // Taken after MakeStore has closed its store and before the fault, so the later comparison
        // covers both the opening and every refused write.
        const std::string before = Bytes(path);
        Log log;
        log.echoToStderr = false;
        std::function<void()> release;
        std::unique_ptr<Prefs> prefs;
        if (c.atStart) release = c.fault(disk, path);
        prefs = OpenPrefs(path, log);
        if (!c.atStart) release = c.fault(disk, path);
        // A fault met while opening is reported in exactly one error line. When the store opened
        // well and the fault came later, the log must still be free of errors here.
        EXPECT_EQ(Errors(log).size(), c.atStart ? 1u : 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        // The fallback 1 differs from the stored 3, so a 3 can only have come from the file.
        EXPECT_EQ(prefs->GetInt("OrbitLVL", 1), 3) << "what could be read is played on";
        EXPECT_TRUE(prefs->HasKey("orb23"));
        const std::vector<ReviewCard> deck{{"orb24", 0, 86400}};
        const std::vector<AnswerEntry> answers{{"orb24", 1000, false, true, "level"}};
        EXPECT_EQ(prefs->ReviewCards(), deck);
        EXPECT_EQ(prefs->Answers().entries, answers) << "the history is read as the entries are";

        // The refused writes change nothing and say why.
        const std::string why = c.why.empty() ? disk.FullWhy() : c.why;
        // The refused call gives no value, yet the store remembers the level: it turns up as 2
        // after the release. The refused favourite bas11 is not remembered in this way.
        EXPECT_FALSE(prefs->RaiseInt("BasicsLVL", 2).has_value());
        EXPECT_EQ(prefs->WriteError(), why);
        EXPECT_FALSE(prefs->SetString("bas11", "bas11"));
        EXPECT_FALSE(prefs->HasKey("bas11")) << "a refused favourite is not there";
        EXPECT_FALSE(prefs->DeleteKey("orb23"));
        EXPECT_TRUE(prefs->HasKey("orb23"));
        prefs->SetString("lens12", "lens12");  // a refusal of the entries first: the next must say its own
        EXPECT_FALSE(prefs->AppendAnswer({"lens12", 2000, true, true, "level"}));
        EXPECT_EQ(prefs->WriteError(), why);
        EXPECT_EQ(prefs->Answers().entries, answers) << "a refused answer is not there";
        EXPECT_FALSE(prefs->PutReviewCard({"lens12", 0, 86400}));
        EXPECT_EQ(prefs->WriteError(), why);
        EXPECT_EQ(prefs->ReviewCards(), deck);
        ProgressImage image;
        // The value 5 differs on purpose from the 2 raised earlier. Reading 2 after the release
        // shows that the pending level survived and that nothing of the refused replacement did.
        image.put["BasicsLVL"] = 5;
        EXPECT_FALSE(prefs->ReplaceProgress(image));
        EXPECT_EQ(prefs->WriteError(), why);
        EXPECT_EQ(prefs->GetInt("OrbitLVL", 1), 3) << "a refused replacement changes nothing";
        EXPECT_EQ(prefs->Answers().entries, answers);
        EXPECT_TRUE(Aside(fs::path(path).parent_path()).empty()) << "nothing is taken for damage";
        EXPECT_EQ(Bytes(path), before) << "the file is not written";

        // The next write that can be made stores the level that was refused too.
        release();
        // Writes an unrelated key, so BasicsLVL can reach the file only by being carried along
        // with this write.
        EXPECT_TRUE(prefs->SetString("lens11", "lens11")) << prefs->WriteError();
        EXPECT_EQ(prefs->GetInt("BasicsLVL"), 2);
        EXPECT_TRUE(prefs->AppendAnswer({"lens11", 3000, true, true, "level"})) << prefs->WriteError();
        EXPECT_EQ(prefs->Answers().entries.size(), 2u);
        // Closes the store first, so that Raw sees what was really put on disk and not something
        // held in memory.
        prefs.reset();
        auto raw = Raw(path);
        EXPECT_EQ(raw["OrbitLVL"], "3");
        EXPECT_EQ(raw["BasicsLVL"], "2");
        EXPECT_EQ(raw["lens11"], "'lens11'");
        EXPECT_EQ(raw.count("bas11"), 0u);
    }
}

TEST(StoreFaults, OpeningAHealthyStoreWritesNothing) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    MakeStore(path);
    Log log;
    log.echoToStderr = false;
    auto prefs = OpenPrefs(path, log);
    EXPECT_EQ(prefs->GetInt("OrbitLVL"), 3);
    std::error_code ec;
    // Measured while prefs is still open, because closing the last connection normally removes a
    // WAL journal. A missing journal sets ec and counts as 0, the same as an empty one.
    auto journal = fs::file_size(path + "-wal", ec);
    EXPECT_EQ(ec ? 0 : journal, 0u) << "no page went into the journal at open";
    EXPECT_TRUE(log.Lines().empty());
}

// ---- two copies of the app ----

// Runs `body` in `n` child processes released at the same moment; answers their reports.
std::vector<std::string> AtOnce(int n, const std::function<std::string(int)>& body) {
    int go[2];
    // This pipe is the starting gate. Nothing is ever written to it; the children wait in read
    // until every copy of its write end is closed, which happens only after the last fork.
    if (pipe(go) != 0) return {};
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < n; ++i) {
        int out[2];
        // Stopping early gives fewer reports than asked for, so callers check the number before
        // they index.
        if (pipe(out) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            // Each child inherits the write end of the gate. One that kept it would hold the gate
            // shut for itself and all the others.
            close(go[1]);
            close(out[0]);
            char c;
            ssize_t ignored = read(go[0], &c, 1);  // returns when the parent closes its end
            std::string report = body(i);
            ignored = write(out[1], report.data(), report.size());
            (void)ignored;
            _exit(0);
        }
        // Closed before the next fork, so no later child inherits it and the read below ends as
        // soon as this child is done.
        close(out[1]);
        children.push_back({pid, out[0]});
    }
    close(go[0]);
    close(go[1]);
    std::vector<std::string> reports;
    // Reports come back in starting order, whichever child finished first, so report i belongs to
    // body(i). Each pipe is read to its end before the wait; a child blocked on a full pipe could
    // otherwise never exit.
    for (auto [pid, fd] : children) {
        std::string got;
        char buf[512];
        ssize_t k;
        while ((k = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(k));
        close(fd);
        waitpid(pid, nullptr, 0);
        reports.push_back(got);
    }
    return reports;
}

// What one copy did: "errors|the keys it could read", after writing its own key.
std::string OpenAndWrite(const std::string& path, int i) {
    Log log;
    log.echoToStderr = false;
    // The store is destroyed when this function returns, which closes it properly before the child
    // leaves through _exit, where destructors no longer run.
    auto prefs = OpenPrefs(path, log);
    bool stored = prefs->SetInt("copy" + std::to_string(i), i);
    // The report starts with the error count, then stored or refused, then the text of each error.
    // A run without trouble gives exactly 0|stored.
    std::string report = std::to_string(Errors(log).size()) + (stored ? "|stored" : "|refused");
    for (auto& e : Errors(log)) report += "|" + e;
    return report;
}

TEST(TwoCopies, TheFirstStartOfTwoEndsOnTheOneFile) {
    // Which copy gets ahead depends on scheduling, so the race is run many times, each in a new
    // folder. The first trial that fails ends the loop.
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempDir dir;
        const std::string path = dir / "fovea/prefs.sqlite3";  // not even the folder exists yet
        auto reports = AtOnce(2, [&](int i) { return OpenAndWrite(path, i); });
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0], "0|stored");
        EXPECT_EQ(reports[1], "0|stored");
        auto raw = Raw(path);
        EXPECT_EQ(raw["copy0"], "0");
        EXPECT_EQ(raw["copy1"], "1");
        if (HasFailure()) break;
    }
}

TEST(TwoCopies, TwoThatFindOneDamagedFileMoveItOnce) {
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempDir dir;
        const std::string path = dir / "prefs.sqlite3";
        // An SQLite database begins with a fixed header text, which a run of one repeated byte
        // cannot match, so the file is certain to be unreadable as a database.
        const std::string damage(5000, '\x9c');
        std::ofstream(path, std::ios::binary) << damage;
        auto reports = AtOnce(2, [&](int i) { return OpenAndWrite(path, i); });
        ASSERT_EQ(reports.size(), 2u);
        int said = 0;
        for (auto& r : reports) {
            EXPECT_EQ(r.rfind("|stored") != std::string::npos, true) << r;
            // Takes the leading digit of the report as the error count. One copy reporting 1 and
            // the other 0 gives 1; a sum of 2 would mean both claimed the move, and 0 that it went
            // unreported.
            said += r[0] - '0';
        }
        EXPECT_EQ(said, 1) << "one copy moved it and said so: " << reports[0] << " / " << reports[1];
        auto aside = Aside(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Bytes(aside[0]), damage);
        auto raw = Raw(path);
        EXPECT_EQ(raw.count("copy0") + raw.count("copy1"), 2u) << "both wrote to the one fresh store";
        if (HasFailure()) break;
    }
}

TEST(TwoCopies, ALevelSavedByOneIsNeverLoweredByTheOther) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    Log log;
    log.echoToStderr = false;
    auto first = OpenPrefs(path, log);
    auto second = OpenPrefs(path, log);
    // RaiseInt answers the level that stands after the call, not the one passed in. Across the two
    // connections, raising to 4, 3 and 5 answers 4, 4 and 5.
    EXPECT_EQ(first->RaiseInt("BasicsLVL", 4), 4);
    EXPECT_EQ(second->RaiseInt("BasicsLVL", 3), 4) << "the higher level stays and is answered";
    EXPECT_EQ(second->RaiseInt("BasicsLVL", 5), 5);
    // Only deleting progress lowers it; a text left by hand is replaced.
    EXPECT_TRUE(first->DeleteKey("BasicsLVL"));
    // The second connection had answered 5 before, so accepting 2 shows that it goes by the entry
    // in the file, now deleted, and not by a level it remembers.
    EXPECT_EQ(second->RaiseInt("BasicsLVL", 2), 2);
    EXPECT_TRUE(first->SetString("OrbitLVL", "three"));
    EXPECT_EQ(second->RaiseInt("OrbitLVL", 2), 2);
    EXPECT_TRUE(Errors(log).empty());
}

// ---- damaged files: the copy is never lost ----

TEST(DamagedCopies, EveryByteOfADamagedFileIsKept) {
    struct Case {
        const char* what;
        // Lays out the folder; answers the bytes that must be found again under some name.
        std::function<std::vector<std::string>(const std::string& path)> make;
    };
    // Builds the UTC time stamp used in aside names, shifted by some seconds, so a case can occupy
    // names before the store asks for them.
    auto stampIn = [](int seconds) {
        std::time_t t = std::time(nullptr) + seconds;
        std::tm tm{};
        gmtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
        return std::string(buf);
    };
    const Case cases[] = {
        {"a one-byte file named by --prefs",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "x";
             return std::vector<std::string>{"x"};
         }},
        {"a text file named by --prefs",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "notes for the exam\n";
             return std::vector<std::string>{"notes for the exam\n"};
         }},
        {"aside names already taken (the clock was set back)",
         [stampIn](const std::string& p) {
             std::vector<std::string> kept;
             // Earlier copies under every name this second and the next few could give.
             for (int s = 0; s < 4; ++s) {
                 std::string earlier = "earlier copy " + std::to_string(s);
                 std::ofstream(p + ".damaged-" + stampIn(s), std::ios::binary) << earlier;
                 kept.push_back(earlier);
             }
             // Also takes the numbered name that would follow when the plain name for this second
             // is in use, so the store has to look further still.
             std::ofstream(p + ".damaged-" + stampIn(0) + "-2", std::ios::binary) << "an earlier second copy";
             kept.push_back("an earlier second copy");
             std::ofstream(p, std::ios::binary) << std::string(3000, '\x9c');
             kept.push_back(std::string(3000, '\x9c'));
             return kept;
         }},
        {"a journal left without its database (a move cut short)",
         [](const std::string& p) {
             // The journal of a store that had OrbitLVL = 5, its database gone.
             const std::string other = p + ".other";
             sqlite3* db;
             sqlite3_open(other.c_str(), &db);
             // The checkpoint moves the table into the database file and empties the journal. The
             // INSERT that follows is therefore in the journal alone, which is what makes it worth
             // keeping.
             sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA application_id=1179604549;"
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                          "PRAGMA wal_checkpoint(TRUNCATE); INSERT INTO prefs VALUES('OrbitLVL', 5);",
                          nullptr, nullptr, nullptr);
             // Copied before the close, since closing the last connection would fold the journal
             // into the database and delete it.
             std::string journal = Bytes(other + "-wal");
             std::ofstream(p + "-wal", std::ios::binary) << journal;
             sqlite3_close(db);
             fs::remove(other);
             // A leftover journal under this name would hold the same bytes as the one placed at
             // the path, and would satisfy the search below even if the store had lost its own.
             fs::remove(other + "-wal");
             fs::remove(other + "-shm");
             return std::vector<std::string>{journal};
         }},
        {"a damaged file and its journal, both already linked under an aside name",
         [stampIn](const std::string& p) {
             const std::string damage(3000, '\x9c'), journal(4000, '\x5a');
             std::ofstream(p, std::ios::binary) << damage;
             std::ofstream(p + "-wal", std::ios::binary) << journal;
             // A hard link is a second name for the same file, so this is the state of a move that
             // has given the aside name but has not yet taken the old one away.
             fs::create_hard_link(p, p + ".damaged-" + stampIn(0));
             fs::create_hard_link(p + "-wal", p + ".damaged-" + stampIn(0) + "-wal");
             return std::vector<std::string>{damage, journal};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "prefs.sqlite3";
        const auto kept = c.make(path);
        Log log;
        log.echoToStderr = false;
        {
            auto prefs = OpenPrefs(path, log);
            EXPECT_TRUE(prefs->SetInt("BasicsLVL", 2)) << prefs->WriteError();
            // In the journal case this is the real danger: a new database created beside the old
            // journal must not pick up the OrbitLVL entry recorded in it.
            EXPECT_FALSE(prefs->HasKey("OrbitLVL")) << "the fresh store took nothing of the old one";
        }
        EXPECT_EQ(Errors(log).size(), 1u);
        // Counts files by content, since the names the store chooses are not the point. The fresh
        // store's own three files are left out, so each hit is a preserved copy.
        std::map<std::string, int> found;
        for (auto& e : fs::directory_iterator(dir.Path()))
            if (e.path() != path && e.path().string() != path + "-wal" && e.path().string() != path + "-shm")
                ++found[Bytes(e.path())];
        // At least one, not exactly one, because the same bytes may rightly stand under several
        // names, as in the hard link case. Content found nowhere counts 0, which also catches an
        // earlier copy that was overwritten.
        for (auto& bytes : kept) EXPECT_GE(found[bytes], 1) << "kept: " << bytes.substr(0, 30);
        EXPECT_EQ(Raw(path)["BasicsLVL"], "2") << "the fresh store is at the path";
    }
}

// ---- where the store lives ----

TEST(StorePlace, TheDefaultPathFollowsTheXdgRules) {
    struct Case {
        const char* xdg;   // null: unset
        const char* home;  // null: unset
        std::string path;  // expected; "passwd" is replaced by the user database's home
        bool noted;
    };
    // Looked up independently of HOME, to give the expected path for the cases where HOME offers
    // none.
    std::string passwdHome = [] {
        struct passwd* pw = getpwuid(getuid());
        return std::string(pw && pw->pw_dir ? pw->pw_dir : "");
    }();
    // An absolute XDG_DATA_HOME wins, and an unset one gives way to HOME silently. A relative one
    // is passed over with a note, and so is falling back to the user database: relative/data with
    // /home/u ends under /home/u/.local/share.
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/fovea/prefs.sqlite3", false},
        {nullptr, "/home/u", "/home/u/.local/share/fovea/prefs.sqlite3", false},
        {"", "/home/u", "/home/u/.local/share/fovea/prefs.sqlite3", false},
        {"relative/data", "/home/u", "/home/u/.local/share/fovea/prefs.sqlite3", true},
        {nullptr, nullptr, passwdHome + "/.local/share/fovea/prefs.sqlite3", true},
        {"./data", "", passwdHome + "/.local/share/fovea/prefs.sqlite3", true},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because later setenv calls may invalidate what getenv returned. After
    // that the saved pointers serve only to tell unset from set.
    const std::string xdgBefore = savedXdg ? savedXdg : "", homeBefore = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        std::string note;
        EXPECT_EQ(DefaultPrefsPath(&note), c.path);
        EXPECT_EQ(!note.empty(), c.noted) << note;
        if (c.noted) {
            EXPECT_NE(note.find(c.path), std::string::npos) << "the line names the path used: " << note;
        }
    }
    // Puts back an unset variable as unset, so later tests in this process see the environment as
    // it was.
    savedXdg ? setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", homeBefore.c_str(), 1) : unsetenv("HOME");
}

// ---- what the user sees of a refused write ----

// The whole app on a real store on a disk that can be filled.
struct RefusedSave : testing::AppTest {
    RefusedSave() {
        store = OpenPrefs(disk / "prefs.sqlite3", log);
        // The base fixture has already built a world on its own preferences. That one is taken
        // down first, so two worlds never share the log, audio and platform, and the new one is
        // then built on the real store.
        world.reset();
        world = std::make_unique<World>(log, *store, resources, random, audio, platform);
    }
    // The store belongs to this class and would be destroyed before the base class gets to its
    // world. Dropping the world here keeps it from outliving the store it refers to.
    ~RefusedSave() override { world.reset(); }
    void SetUp() override {
        AppTest::SetUp();
        StartPastSplash();
    }
    // Declared before the store so that it is destroyed after it; the database is closed before
    // its disk is unmounted.
    SmallDisk disk;
    std::unique_ptr<Prefs> store;
    static constexpr const char* kNotice = "saveFailedNotice";
    std::string Message() const { return "Progress could not be saved: " + disk.FullWhy() + "."; }
};

TEST_F(RefusedSave, AFavouriteThatCannotBeStoredIsNotShownAsMarked) {
    Obj("lessonsCanvas").Hide();
    Obj("questionsCanvas").Show();
    QD().questionToDisplay = MakeQuestion<MultipleChoiceQuestion>("bas11", "i", "c", "a", "b", "d", "e");
    const char* button = "questionsCanvas/MarkFavoriteButton";
    disk.Fill();
    Tap(button);
    EXPECT_FALSE(store->HasKey("bas11"));
    EXPECT_FALSE(Shows(button, "UI/FavColor")) << "the star does not turn on";
    EXPECT_FALSE(Visible("addedToFavoritesText"));
    ASSERT_TRUE(Visible(kNotice));
    EXPECT_EQ(TextOf(Obj(kNotice))->Get(), Message());
    // Moves the app's clock on, with no tap in between, so the notice must have left by its own
    // timer.
    Advance(4.1);
    EXPECT_FALSE(Visible(kNotice)) << "the notice goes by itself";

    // Once writes are taken again, the tap marks as usual; unmarking refused keeps the star on.
    disk.Free();
    Tap(button);
    EXPECT_TRUE(store->HasKey("bas11"));
    EXPECT_TRUE(Shows(button, "UI/FavColor"));
    // The second refusal tests the opposite direction: the entry exists now, so a failed removal
    // must leave both the key and the star in place.
    disk.Fill();
    Tap(button);
    EXPECT_TRUE(store->HasKey("bas11"));
    EXPECT_TRUE(Shows(button, "UI/FavColor"));
    EXPECT_FALSE(Visible("removedFromFavoritesText"));
    EXPECT_TRUE(Visible(kNotice));
}

TEST_F(RefusedSave, ALevelThatCannotBeStoredIsSaidAndStoredAtTheNextWrite) {
    GM().currentCategory = Category::Lens;
    CLP().LensLVL = 3;
    disk.Fill();
    GM().SavePlayerPrefs();
    EXPECT_FALSE(store->HasKey("LensLVL"));
    // The notice must appear although the save was started by the game manager and not by a tap on
    // a button.
    ASSERT_TRUE(Visible(kNotice)) << "over the lesson map";
    EXPECT_EQ(TextOf(Obj(kNotice))->Get(), Message());
    EXPECT_EQ(CLP().LensLVL, 3) << "the level reached stays on the map for this run";
    disk.Free();
    // Stores a favourite that has nothing to do with levels, so finding LensLVL afterwards shows
    // that the refused level was kept and written along.
    EXPECT_TRUE(PlayerPrefManager::MarkFavoriteEntry("lens11"));
    EXPECT_EQ(store->GetInt("LensLVL"), 3) << "the next write that succeeds stores it too";
}

// A miss whose deck card and history entry cannot be stored says so once, like any refused save.
struct RefusedAnswer : testing::GameplayTest {
    RefusedAnswer() {
        store = OpenPrefs(disk / "prefs.sqlite3", log);
        // The world is swapped in the same order as in RefusedSave, here on top of the gameplay
        // fixture, and the destructor drops it ahead of the store for the same reason.
        world.reset();
        world = std::make_unique<World>(log, *store, resources, random, audio, platform);
    }
    ~RefusedAnswer() override { world.reset(); }
    SmallDisk disk;
    std::unique_ptr<Prefs> store;
};

TEST_F(RefusedAnswer, AMissThatCannotBeStoredIsSaidAndLeavesNoCard) {
    StartRun(Category::Basics, Level::one);
    auto player = Player();
    // If the run opens with a pairs question, it is answered correctly and passed, so the miss is
    // made on the question after it.
    if (QD().questionType == QuestionType::Pairs) {
        ASSERT_TRUE(player.AnswerRight());
        ASSERT_TRUE(player.Continue());
    }
    // Taken after that possible first answer, which is stored normally, so the comparison concerns
    // the refused miss alone.
    const auto answered = store->Answers().entries;
    disk.Fill();
    ASSERT_TRUE(player.AnswerWrong());
    EXPECT_TRUE(store->ReviewCards().empty());
    EXPECT_EQ(store->Answers().entries, answered) << "the refused answer is not in the history";
    ASSERT_TRUE(Visible(RefusedSave::kNotice));
    EXPECT_EQ(TextOf(Obj(RefusedSave::kNotice))->Get(), "Progress could not be saved: " + disk.FullWhy() + ".");
    disk.Free();
}

TEST_F(RefusedSave, AHigherLevelSavedByAnotherCopyStaysAndIsShown) {
    // Written straight to the store, behind the back of the running game, whose map still has the
    // lower level.
    store->SetInt("LensLVL", 5);  // the other copy got further
    GM().currentCategory = Category::Lens;
    CLP().LensLVL = 3;
    GM().SavePlayerPrefs();
    EXPECT_EQ(store->GetInt("LensLVL"), 5);
    // Saving 3 against a stored 5 leaves 5 in the store and lifts the map to 5 as well. That is
    // not a refused write, so no notice appears.
    EXPECT_EQ(CLP().LensLVL, 5);
    EXPECT_FALSE(Visible(kNotice));
}

}  // namespace
}  // namespace fovea
