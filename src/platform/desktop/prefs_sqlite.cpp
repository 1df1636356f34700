#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/desktop/history_sqlite.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fovea {

namespace {

// Marks a database as ours ("FOVE"); a database without it and with tables is someone else's.
constexpr int kApplicationId = 0x464F5645;
constexpr int kBusyMs = 2000;

int Primary(int rc) { return rc & 0xFF; }

// Only these say that the bytes themselves are bad. Everything else (a full disk, a lock, no
// permission, a failing disk) may be over at the next try, and the file is left alone for it.
bool IsDamage(int rc) { return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB; }

std::string ErrnoWhy(int e) {
    switch (e) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EFBIG: return "the file has reached the size this system allows";
        case EACCES:
        case EPERM:
        case EROFS: return "the file may not be written";
        case EIO: return "the disk failed to read or write";
        default: {
            std::string s = std::strerror(e);
            if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
            return s;
        }
    }
}

// Why an SQLite call failed, in words for the user.
std::string SqliteWhy(sqlite3* db, int rc) {
    switch (Primary(rc)) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is holding the file";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return "the file may not be written";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the file is damaged";
        case SQLITE_NOMEM: return "the system is out of memory";
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN: {
            // The system's own reason is the more telling one (a size limit, a full disk).
            int e = db ? sqlite3_system_errno(db) : 0;
            if (e != 0) return ErrnoWhy(e);
            return Primary(rc) == SQLITE_IOERR ? "the disk failed to read or write" : "the file cannot be opened";
        }
        default: return sqlite3_errstr(rc);
    }
}

// Runs `sql`, handing each row to `row`; answers SQLITE_OK or the failing code.
template <typename Row>
int Each(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
    return Each(db, sql, [&](sqlite3_stmt* s) { out = sqlite3_column_int(s, 0); });
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
    return Each(db, sql, [&](sqlite3_stmt* s) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = t ? t : "";
    });
}

enum class Verdict { Ours, Empty, Damaged, Foreign, Unreadable };

struct Inspection {
    Verdict verdict;
    int rc = SQLITE_OK;  // for Unreadable
};

Inspection Inspect(sqlite3* db) {
    auto failed = [](int rc) { return Inspection{IsDamage(rc) ? Verdict::Damaged : Verdict::Unreadable, rc}; };
    bool healthy = true;
    int rc = Each(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        healthy = healthy && t && std::strcmp(t, "ok") == 0;
    });
    if (rc != SQLITE_OK) return failed(rc);
    if (!healthy) return {Verdict::Damaged};
    int tables = -1, appId = -1, columns = 0;
    if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK) return failed(rc);
    if ((rc = QueryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK) return failed(rc);
    if (tables == 0) return {appId == 0 || appId == kApplicationId ? Verdict::Empty : Verdict::Foreign};
    if (appId != kApplicationId) return {Verdict::Foreign};
    // Ours by mark: the table must still have the shape we write.
    rc = QueryInt(db, "SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key','value')", columns);
    if (rc != SQLITE_OK) return failed(rc);
    return {columns == 2 ? Verdict::Ours : Verdict::Foreign};
}

// SQLite takes a one-byte file for an empty database and would write over it; anything that is
// not empty and does not start with the database header is not a database.
bool LacksDatabaseHeader(const std::string& path, off_t size) {
    if (size <= 0) return false;
    static const char header[16] = "SQLite format 3";  // with its closing NUL
    char head[16] = {};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // unreadable: SQLite says why
    ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, header, sizeof head) != 0;
}

bool Exists(const std::string& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Gives `from` the further name `to` without ever replacing a file there: a hard link where the
// file system has them (the original stays until Unlink), else a rename that refuses to replace.
// False with errno EEXIST when `to` is taken.
bool KeepAs(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EEXIST || errno == ENOENT) return false;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
#endif
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

constexpr const char* kSideFiles[] = {"-wal", "-shm"};

// Keeps the file at `path` and its side files under the first free name
// "<path>.damaged-<UTC time>" (then "-2", "-3", ...: a clock set back takes no earlier copy's
// place). Every file gets its new name before any old name goes, and the side files go before
// the main file: a kill at any moment leaves every byte under some name, and never a journal at
// `path` without its database, where a fresh store would take it up. Empty when it failed.
std::string SetAside(const std::string& path, bool mainFile) {
    const std::string stem = path + ".damaged-" + UtcStamp();
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm")) continue;
        std::vector<std::string> kept;
        bool ok = true, taken = false;
        auto keep = [&](const std::string& from, const std::string& to) {
            if (!Exists(from)) return;
            if (KeepAs(from, to)) {
                kept.push_back(to);
            } else {
                taken = errno == EEXIST;
                ok = false;
            }
        };
        if (mainFile) keep(path, aside);
        for (const char* side : kSideFiles)
            if (ok) keep(path + side, aside + side);
        if (!ok) {
            // Undo only names we added beside a still existing original.
            for (auto& k : kept) {
                std::string original = path + k.substr(aside.size());
                if (Exists(original)) ::unlink(k.c_str());
            }
            if (taken) continue;  // another copy took the name just now
            return {};
        }
        for (const char* side : kSideFiles) ::unlink((path + side).c_str());
        if (mainFile) ::unlink(path.c_str());
        return aside;
    }
    return {};
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    auto slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Two copies of the app starting at once take turns at judging, moving aside and creating the
// file, so that neither moves what the other has just made. Advisory: only our own copies ask.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir) {
        fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kBusyMs);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A copy stuck in its start (or a file system without locks) holds nobody up for long.
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~FolderLock() {
        if (fd >= 0) ::close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd = -1;
};

sqlite3* OpenDb(const std::string& path, int flags, int& rc) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyMs);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// Brings an opened file of ours (or an empty one) to the shape we use, writing only what is
// missing: a healthy file at a full disk or under another program's lock must stay readable.
int Prepare(sqlite3* db) {
    std::string mode;
    int rc = QueryText(db, "PRAGMA journal_mode", mode);
    if (rc != SQLITE_OK) return rc;
    if (mode != "wal") {
        // Another copy starting on the same new file may hold it for a moment: the change needs
        // the file to itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
        while ((rc = QueryText(db, "PRAGMA journal_mode=WAL", mode)) == SQLITE_OK && mode != "wal" &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (rc != SQLITE_OK) return rc;
        if (mode != "wal") return SQLITE_BUSY;
    }
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
    auto complete = [&](int& id, int& tables) {
        int r = QueryInt(db, "PRAGMA application_id", id);
        if (r == SQLITE_OK) r = QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables);
        return r;
    };
    int id = 0, tables = 0;
    if ((rc = complete(id, tables)) != SQLITE_OK) return rc;
    if (id == kApplicationId && tables == 1) return SQLITE_OK;
    // The mark and the table go in together: a first start killed in between leaves either an
    // empty file or one that reads as ours.
    if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
    if ((rc = complete(id, tables)) == SQLITE_OK && id != kApplicationId)
        rc = sqlite3_exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr, nullptr,
                          nullptr);
    if (rc == SQLITE_OK && tables == 0)
        rc = sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr,
                          nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// Opens the file for reading and writing, moving a damaged or foreign one aside first. Null with
// `why` set when the file cannot be used now.
sqlite3* Connect(const std::string& path, Log& log, std::string& why) {
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!MakeDirs(dir)) {
        why = "its folder cannot be made (" + ErrnoWhy(errno) + ")";
        return nullptr;
    }
    // The store keeps its journal beside it; in a folder that cannot be written it would be
    // taken for damaged (and moving it aside would fail too), so say what is really wrong.
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) {
        why = "its folder is not writable";
        return nullptr;
    }
    FolderLock turn(dir);
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        why = S_ISLNK(st.st_mode) ? "it is a link, which is not followed" : "it is not a regular file";
        return nullptr;
    }
    int rc = SQLITE_OK;
    sqlite3* db = nullptr;
    if (exists) {
        Inspection found{Verdict::Damaged};
        if (!LacksDatabaseHeader(path, st.st_size)) {
            db = OpenDb(path, SQLITE_OPEN_READWRITE, rc);
            if (!db) {
                why = SqliteWhy(nullptr, rc);
                return nullptr;
            }
            if (sqlite3_db_readonly(db, "main") == 1) {
                sqlite3_close(db);
                why = "the file may not be written";
                return nullptr;
            }
            found = Inspect(db);
        }
        if (found.verdict == Verdict::Unreadable) {
            why = SqliteWhy(db, found.rc);
            sqlite3_close(db);
            return nullptr;
        }
        if (found.verdict == Verdict::Damaged || found.verdict == Verdict::Foreign) {
            sqlite3_close(db);
            db = nullptr;
            std::string aside = SetAside(path, true);
            if (aside.empty()) {
                why = std::string(found.verdict == Verdict::Damaged ? "it is damaged" : "it is not ours") +
                      ", and cannot be moved aside (" + ErrnoWhy(errno) + ")";
                return nullptr;
            }
            log.Error("Preferences file " + path + " is " +
                      (found.verdict == Verdict::Damaged ? "damaged" : "not ours") + "; kept aside as " + aside +
                      " and starting afresh");
            exists = false;
        }
    }
    if (!exists) {
        // A journal without its database would be taken up by the fresh file: keep it aside too.
        bool orphans = false;
        for (const char* side : kSideFiles) orphans = orphans || Exists(path + side);
        if (orphans) {
            std::string aside = SetAside(path, false);
            if (aside.empty()) {
                why = "its old journal is in the way and cannot be moved aside (" + ErrnoWhy(errno) + ")";
                return nullptr;
            }
            log.Error("Preferences journal of " + path + " had no database; kept aside as " + aside);
        }
        // Created here so that it is private to the user from the first byte. Not exclusive: two
        // copies starting at once both go on with the one file.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = ErrnoWhy(errno);
            return nullptr;
        }
        ::close(fd);
        db = OpenDb(path, SQLITE_OPEN_READWRITE, rc);
        if (!db) {
            why = SqliteWhy(nullptr, rc);
            return nullptr;
        }
    }
    if ((rc = Prepare(db)) != SQLITE_OK) {
        why = SqliteWhy(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A percent-encoded file: URI for opening without locks or journal (immutable=1).
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

int ReadEntries(sqlite3* db, std::map<std::string, PrefValue>& out) {
    return Each(db, "SELECT key, value FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            // A hand-edited 64-bit value saturates instead of wrapping into the valid range.
            out[key] = static_cast<int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, 1), INT32_MIN, INT32_MAX));
        } else {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            out[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        }
    });
}

// ---- the review deck: its own table, made at its first write ----

constexpr const char* kDeckTable =
    "CREATE TABLE IF NOT EXISTS review_deck(question TEXT PRIMARY KEY NOT NULL, step INTEGER NOT NULL, "
    "due INTEGER NOT NULL) WITHOUT ROWID";

bool DeckTableExists(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'review_deck'",
                                    -1, &s, nullptr) == SQLITE_OK &&
                 sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

// SQLITE_OK, or the failing code. A file without the table has an empty deck.
int ReadDeck(sqlite3* db, std::vector<ReviewCard>& out) {
    if (!DeckTableExists(db)) return SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT question, step, due FROM review_deck ORDER BY question", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ReviewCard c;
            c.question.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            c.step = static_cast<int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, 1), INT32_MIN, INT32_MAX));
            c.due = sqlite3_column_int64(s, 2);
            out.push_back(std::move(c));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

int PutDeckCard(sqlite3* db, const ReviewCard& c) {
    int rc = sqlite3_exec(db, kDeckTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO review_deck(question, step, due) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(question) DO UPDATE SET step = excluded.step, due = excluded.due",
                            -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, c.question.data(), static_cast<int>(c.question.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, c.step);
        sqlite3_bind_int64(s, 3, c.due);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

int RemoveDeckCard(sqlite3* db, const std::string& question) {
    if (!DeckTableExists(db)) return SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "DELETE FROM review_deck WHERE question = ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, question.data(), static_cast<int>(question.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

// In one transaction: a failure or a kill part way leaves the deck as it was.
int ReplaceDeck(sqlite3* db, const std::vector<ReviewCard>& cards) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_exec(db, kDeckTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "DELETE FROM review_deck", nullptr, nullptr, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < cards.size(); ++i) rc = PutDeckCard(db, cards[i]);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// What can be read of a file that cannot be written now. Without a journal beside it the file
// holds everything and is read as it lies, which creates no side files and takes no lock;
// otherwise through SQLite's locks first, then (another program holding it, no room for the
// shared-memory file) as it lies.
bool ReadWhatCan(const std::string& path, std::map<std::string, PrefValue>& out, std::vector<ReviewCard>& cards,
                 AnswerHistory& answers) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || LacksDatabaseHeader(path, st.st_size)) return false;
    const bool journal = Exists(path + "-wal");
    for (bool immutable : {!journal, true}) {
        int rc = SQLITE_OK;
        sqlite3* db = immutable ? OpenDb(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc)
                                : OpenDb(path, SQLITE_OPEN_READONLY, rc);
        if (!db) continue;
        sqlite3_busy_timeout(db, 200);  // a held file was waited for once already
        std::map<std::string, PrefValue> entries;
        std::vector<ReviewCard> deck;
        AnswerHistory history;
        rc = ReadEntries(db, entries);
        if (rc == SQLITE_OK) rc = ReadDeck(db, deck);
        if (rc == SQLITE_OK) rc = sqlite_history::Read(db, history);
        sqlite3_close(db);
        if (rc == SQLITE_OK) {
            out = std::move(entries);
            cards = std::move(deck);
            answers = std::move(history);
            return true;
        }
    }
    return false;
}

class SqlitePrefs : public Prefs {
public:
    SqlitePrefs(std::string file, Log& logRef) : path(std::move(file)), log(logRef) {}
    ~SqlitePrefs() override {
        // A raise that failed during the run gets its last chance.
        if (!pending.empty() && !(Writable() && FlushPending()))
            log.Error("Progress could not be saved before closing: " + writeError);
        Disconnect();
    }

    // At start: the file if it can be used, else what could be read of it.
    void Open() {
        std::string why;
        if (Attach(Connect(path, log, why))) return;
        bool read = ReadWhatCan(path, snapshot, snapshotDeck, snapshotHistory);
        log.Error("Preferences file " + path + " cannot be used now (" + why + "); " +
                  (read ? "playing on from what it holds" : "starting from nothing") +
                  ", and nothing is saved until it can be written");
    }

    bool HasKey(const std::string& key) override {
        if (!db) return snapshot.count(key) > 0;
        Bind(has, key);
        bool found = sqlite3_step(has) == SQLITE_ROW;
        sqlite3_reset(has);
        return found;
    }
    int32_t GetInt(const std::string& key, int32_t fallback) override {
        if (!db) {
            auto it = snapshot.find(key);
            auto* v = it == snapshot.end() ? nullptr : std::get_if<int32_t>(&it->second);
            return v ? *v : fallback;
        }
        Bind(get, key);
        int32_t v = fallback;
        if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_type(get, 0) == SQLITE_INTEGER)
            v = static_cast<int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(get, 0), INT32_MIN, INT32_MAX));
        sqlite3_reset(get);
        return v;
    }
    std::string GetString(const std::string& key, const std::string& fallback) override {
        if (!db) {
            auto it = snapshot.find(key);
            auto* v = it == snapshot.end() ? nullptr : std::get_if<std::string>(&it->second);
            return v ? *v : fallback;
        }
        Bind(get, key);
        std::string v = fallback;
        if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_type(get, 0) == SQLITE_TEXT) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
            v.assign(t, static_cast<size_t>(sqlite3_column_bytes(get, 0)));
        }
        sqlite3_reset(get);
        return v;
    }
    std::map<std::string, PrefValue> All() override {
        if (!db) return snapshot;
        std::map<std::string, PrefValue> out;
        ReadEntries(db, out);
        return out;
    }

    std::vector<ReviewCard> ReviewCards() override {
        if (!db) return snapshotDeck;
        std::vector<ReviewCard> out;
        if (int rc = ReadDeck(db, out); rc != SQLITE_OK) {
            log.Error(std::string("Review deck read failed: ") + SqliteWhy(db, rc));
            out.clear();
        }
        return out;
    }
    bool PutReviewCard(const ReviewCard& card) override {
        return DeckWrite("write of " + Printable(card.question), [&] { return PutDeckCard(db, card); });
    }
    bool RemoveReviewCard(const std::string& question) override {
        return DeckWrite("delete of " + Printable(question), [&] { return RemoveDeckCard(db, question); });
    }
    bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) override {
        return DeckWrite("replacement", [&] { return ReplaceDeck(db, cards); });
    }

    bool SetInt(const std::string& key, int32_t value) override {
        pending.erase(key);
        return Write("write", key, [&] {
            Bind(put, key);
            sqlite3_bind_int64(put, 2, value);
            return put;
        });
    }
    bool SetString(const std::string& key, const std::string& value) override {
        return Write("write", key, [&] {
            Bind(put, key);
            sqlite3_bind_text(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            return put;
        });
    }
    bool DeleteKey(const std::string& key) override {
        pending.erase(key);  // deleting progress is the one way down
        return Write("delete", key, [&] {
            Bind(del, key);
            return del;
        });
    }
    std::optional<int32_t> RaiseInt(const std::string& key, int32_t value) override {
        if (!Write("write", key, [&] { return BindRaise(key, value); })) {
            auto [it, fresh] = pending.emplace(key, value);
            if (!fresh) it->second = std::max(it->second, value);
            return std::nullopt;
        }
        return GetInt(key, value);
    }

    AnswerHistory Answers() override {
        if (!db) return snapshotHistory;
        AnswerHistory out;
        if (int rc = sqlite_history::Read(db, out); rc != SQLITE_OK) {
            log.Error(std::string("Answer history read failed: ") + SqliteWhy(db, rc));
            out = {};
        }
        return out;
    }
    bool AppendAnswer(const AnswerEntry& entry) override {
        return Guarded("Answer history write of " + Printable(entry.question),
                       [&] { return sqlite_history::Append(db, entry); });
    }
    bool ReplaceProgress(const ProgressImage& image) override {
        auto deck = [&] {
            int rc = sqlite3_exec(db, kDeckTable, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_exec(db, "DELETE FROM review_deck", nullptr, nullptr, nullptr);
            for (size_t i = 0; rc == SQLITE_OK && i < image.deck.size(); ++i) rc = PutDeckCard(db, image.deck[i]);
            return rc;
        };
        if (!Guarded("Replacing the progress", [&] { return sqlite_history::Replace(db, image, deck); }))
            return false;
        pending.clear();  // flushed before the replacement, which then set every level
        return true;
    }

private:
    bool Attach(sqlite3* handle) {
        if (!handle) return false;
        db = handle;
        snapshot.clear();
        snapshotDeck.clear();
        snapshotHistory = {};
        auto prepare = [&](sqlite3_stmt*& s, const char* sql) {
            if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
                log.Error(std::string("Preferences statement failed to prepare: ") + sqlite3_errmsg(db));
        };
        prepare(has, "SELECT 1 FROM prefs WHERE key = ?1");
        prepare(get, "SELECT value FROM prefs WHERE key = ?1");
        prepare(put, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        // A stored integer above the new value stays: two copies of the app never lower each
        // other's progress.
        prepare(raise, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value "
                       "WHERE NOT (typeof(prefs.value) = 'integer' AND prefs.value > excluded.value)");
        prepare(del, "DELETE FROM prefs WHERE key = ?1");
        return true;
    }
    void Disconnect() {
        for (sqlite3_stmt** s : {&has, &get, &put, &raise, &del}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }
    // Connected, or connects now (the disk may have room again, the other program let go).
    bool Writable() {
        if (db) return true;
        std::string why;
        if (Attach(Connect(path, log, why))) return true;
        writeError = why;
        return false;
    }
    static void Bind(sqlite3_stmt* s, const std::string& key) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* BindRaise(const std::string& key, int32_t value) {
        Bind(raise, key);
        sqlite3_bind_int64(raise, 2, value);
        return raise;
    }
    // Autocommit: with WAL and synchronous=FULL the write is durable once step returns.
    int Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    bool FlushPending() {
        for (auto it = pending.begin(); it != pending.end();) {
            int rc = Step(BindRaise(it->first, it->second));
            if (rc != SQLITE_OK) {
                writeError = SqliteWhy(db, rc);
                return false;
            }
            it = pending.erase(it);
        }
        return true;
    }
    template <typename Bound>
    bool Write(const char* what, const std::string& key, Bound bound) {
        bool ok = Writable() && FlushPending();
        if (ok) {
            int rc = Step(bound());
            ok = rc == SQLITE_OK;
            if (!ok) writeError = SqliteWhy(db, rc);
        }
        if (ok) {
            writeError.clear();
            return true;
        }
        log.Error("Preferences " + std::string(what) + " of " + Printable(key) + " failed: " + writeError);
        return false;
    }

    template <typename Change>
    bool DeckWrite(const std::string& what, Change change) {
        return Guarded("Review deck " + what, change);
    }
    // A write of the deck or the history: refused (and said why) as the entries' writes are.
    template <typename Change>
    bool Guarded(const std::string& what, Change change) {
        bool ok = Writable() && FlushPending();
        if (ok) {
            int rc = change();
            ok = rc == SQLITE_OK;
            if (!ok) writeError = SqliteWhy(db, rc);
        }
        if (ok) {
            writeError.clear();
            return true;
        }
        log.Error(what + " failed: " + writeError);
        return false;
    }

    const std::string path;
    Log& log;
    sqlite3* db = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* raise = nullptr;
    sqlite3_stmt* del = nullptr;
    // While the file cannot be used: what could be read of it at start.
    std::map<std::string, PrefValue> snapshot;
    std::vector<ReviewCard> snapshotDeck;
    AnswerHistory snapshotHistory;
    // Raises that failed, written before the next write.
    std::map<std::string, int32_t> pending;
};

}  // namespace

std::string DefaultPrefsPath(std::string* note) {
    const std::string tail = "/fovea/prefs.sqlite3";
    std::string why;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) {
        if (xdg[0] == '/') return std::string(xdg) + tail;
        why = "XDG_DATA_HOME is not an absolute path, so it is ignored";
    }
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else {
        if (!why.empty()) why += "; ";
        why += h && *h ? "HOME is not an absolute path" : "HOME is not set";
        struct passwd pw {};
        struct passwd* found = nullptr;
        std::vector<char> buf(16384);
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir &&
            pw.pw_dir[0] == '/') {
            home = pw.pw_dir;
            why += ", so the home folder comes from the user database";
        }
    }
    std::string path = home.empty() ? std::string() : home + "/.local/share" + tail;
    if (note && !why.empty())
        *note = path.empty() ? why + "; no home folder is known, so progress is kept in memory only"
                             : why + "; progress is kept in " + path;
    return path;
}

std::unique_ptr<Prefs> OpenPrefs(const std::string& path, Log& log) {
    if (path.empty()) return std::make_unique<MemoryPrefs>();
    auto prefs = std::make_unique<SqlitePrefs>(path, log);
    prefs->Open();
    return prefs;
}

}  // namespace fovea
