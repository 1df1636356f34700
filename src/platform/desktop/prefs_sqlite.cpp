#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"

namespace fovea {

namespace {

// Marks a database as ours ("FOVE"); a database without it and with tables is someone else's.
constexpr int kApplicationId = 0x464F5645;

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

class SqlitePrefs : public Prefs {
public:
    SqlitePrefs(sqlite3* handle, Log& logRef) : db(handle), log(logRef) {
        Prepare(has, "SELECT 1 FROM prefs WHERE key = ?1");
        Prepare(get, "SELECT value FROM prefs WHERE key = ?1");
        Prepare(put, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Prepare(del, "DELETE FROM prefs WHERE key = ?1");
        Prepare(all, "SELECT key, value FROM prefs ORDER BY key");
    }
    ~SqlitePrefs() override {
        for (auto* s : {has, get, put, del, all}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    bool HasKey(const std::string& key) override {
        Bind(has, key);
        bool found = sqlite3_step(has) == SQLITE_ROW;
        sqlite3_reset(has);
        return found;
    }
    int32_t GetInt(const std::string& key, int32_t fallback) override {
        Bind(get, key);
        int32_t v = fallback;
        if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_type(get, 0) == SQLITE_INTEGER)
            // A hand-edited 64-bit value saturates instead of wrapping into the valid range.
            v = static_cast<int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(get, 0), INT32_MIN, INT32_MAX));
        sqlite3_reset(get);
        return v;
    }
    std::string GetString(const std::string& key, const std::string& fallback) override {
        Bind(get, key);
        std::string v = fallback;
        if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_type(get, 0) == SQLITE_TEXT) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
            v.assign(t, static_cast<size_t>(sqlite3_column_bytes(get, 0)));
        }
        sqlite3_reset(get);
        return v;
    }
    void SetInt(const std::string& key, int32_t value) override {
        Bind(put, key);
        sqlite3_bind_int64(put, 2, value);
        Run(put, "write", key);
    }
    void SetString(const std::string& key, const std::string& value) override {
        Bind(put, key);
        sqlite3_bind_text(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        Run(put, "write", key);
    }
    void DeleteKey(const std::string& key) override {
        Bind(del, key);
        Run(del, "delete", key);
    }
    std::map<std::string, PrefValue> All() override {
        std::map<std::string, PrefValue> out;
        while (sqlite3_step(all) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(all, 0)));
            if (sqlite3_column_type(all, 1) == SQLITE_INTEGER) {
                out[key] = static_cast<int32_t>(sqlite3_column_int64(all, 1));
            } else {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
                out[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(all, 1)));
            }
        }
        sqlite3_reset(all);
        return out;
    }

    std::vector<ReviewCard> ReviewCards() override {
        std::vector<ReviewCard> out;
        if (int rc = ReadDeck(db, out); rc != SQLITE_OK) {
            log.Error(std::string("Review deck read failed: ") + sqlite3_errstr(rc));
            out.clear();
        }
        return out;
    }
    bool PutReviewCard(const ReviewCard& card) override {
        return DeckWrite(PutDeckCard(db, card), "write of " + card.question);
    }
    bool RemoveReviewCard(const std::string& question) override {
        return DeckWrite(RemoveDeckCard(db, question), "delete of " + question);
    }
    bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) override {
        return DeckWrite(ReplaceDeck(db, cards), "replacement");
    }

private:
    void Prepare(sqlite3_stmt*& s, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            log.Error(std::string("Preferences statement failed to prepare: ") + sqlite3_errmsg(db));
    }
    static void Bind(sqlite3_stmt* s, const std::string& key) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    // Autocommit: with WAL and synchronous=FULL the write is durable once step returns.
    void Run(sqlite3_stmt* s, const char* what, const std::string& key) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            log.Error(std::string("Preferences ") + what + " of " + key + " failed: " + sqlite3_errmsg(db));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    bool DeckWrite(int rc, const std::string& what) {
        if (rc == SQLITE_OK) return true;
        log.Error("Review deck " + what + " failed: " + sqlite3_errstr(rc));
        return false;
    }

    sqlite3* db;
    Log& log;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* all = nullptr;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (t) out = t;
    } else {
        out = "\x01error";
    }
    sqlite3_finalize(s);
    return out;
}

int QueryInt(sqlite3* db, const char* sql, int fallback) {
    sqlite3_stmt* s = nullptr;
    int v = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return v;
}

enum class Verdict { Ours, Empty, Damaged, Foreign };

Verdict Inspect(sqlite3* db) {
    if (QueryText(db, "PRAGMA quick_check") != "ok") return Verdict::Damaged;
    int tables = QueryInt(db, "SELECT count(*) FROM sqlite_master", -1);
    if (tables < 0) return Verdict::Damaged;
    int appId = QueryInt(db, "PRAGMA application_id", -1);
    if (tables == 0) return appId == 0 || appId == kApplicationId ? Verdict::Empty : Verdict::Foreign;
    if (appId != kApplicationId) return Verdict::Foreign;
    // Ours by mark: the table must still have the shape we write.
    if (QueryInt(db, "SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key','value')", 0) != 2)
        return Verdict::Foreign;
    return Verdict::Ours;
}

std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    auto slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

sqlite3* OpenFile(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

}  // namespace

std::string DefaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/fovea/prefs.sqlite3";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/fovea/prefs.sqlite3";
}

std::unique_ptr<Prefs> OpenPrefs(const std::string& path, Log& log) {
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    auto unusable = [&](const std::string& why) -> std::unique_ptr<Prefs> {
        log.Error("Preferences file " + path + " cannot be used (" + why + "); progress is kept in memory only");
        return std::make_unique<MemoryPrefs>();
    };
    if (!MakeDirs(dir)) return unusable("cannot create its folder");
    // The store keeps its log beside it; in a folder that cannot be written it would be taken for
    // damaged (and moving it aside would fail too), so say what is really wrong.
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) return unusable("its folder is not writable");

    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return unusable("not a regular file");

    sqlite3* db = nullptr;
    if (exists) {
        db = OpenFile(path, SQLITE_OPEN_READWRITE);
        if (!db) return unusable("cannot open it");
        if (sqlite3_db_readonly(db, "main") == 1) {
            sqlite3_close(db);
            return unusable("read-only");
        }
        Verdict v = Inspect(db);
        if (v == Verdict::Damaged || v == Verdict::Foreign) {
            sqlite3_close(db);
            db = nullptr;
            std::string aside = path + ".damaged-" + UtcStamp();
            if (::rename(path.c_str(), aside.c_str()) != 0) return unusable("damaged, and cannot be moved aside");
            for (const char* suffix : {"-wal", "-shm"}) {
                std::string side = path + suffix;
                if (::access(side.c_str(), F_OK) == 0) ::rename(side.c_str(), (aside + suffix).c_str());
            }
            log.Error("Preferences file " + path + " is " + (v == Verdict::Damaged ? "damaged" : "not ours") +
                      "; kept aside as " + aside + " and starting afresh");
            exists = false;
        }
    }
    if (!exists) {
        // Create the file ourselves so that it is private to the user from the first byte.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return unusable(std::strerror(errno));
        ::close(fd);
        db = OpenFile(path, SQLITE_OPEN_READWRITE);
        if (!db) return unusable("cannot open it");
    }
    // The mark goes in before the table: a first start killed in between must leave a file that
    // the next start still recognises as ours (a table without the mark reads as someone else's).
    if (QueryText(db, "PRAGMA journal_mode=WAL") != "wal" || !Exec(db, "PRAGMA synchronous=FULL") ||
        // Written only when missing: setting it again would be a synced write at every start.
        (QueryInt(db, "PRAGMA application_id", -1) != kApplicationId &&
         !Exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str())) ||
        !Exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")) {
        std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return unusable(why);
    }
    return std::make_unique<SqlitePrefs>(db, log);
}

}  // namespace fovea
