/*
 * Stores the answer history in two SQLite tables, one row per recent answer and one tally row per
 * question for older ones. An append commits its row first and only then, past the limit, reads
 * everything back, folds it and rewrites both tables in a second transaction. A full replacement
 * changes preferences and history in a single transaction. Errors travel as SQLite codes: each
 * step runs only while the code so far is SQLITE_OK, so the first failure is the one returned.
 */
#include "platform/desktop/history_sqlite.h"

#include <algorithm>
#include <climits>

namespace fovea::sqlite_history {

namespace {

constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS answer_history(id INTEGER PRIMARY KEY, question TEXT NOT NULL, "
    "time INTEGER NOT NULL, correct INTEGER NOT NULL, first_try INTEGER NOT NULL, run TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS answer_tally(question TEXT PRIMARY KEY NOT NULL, answers INTEGER NOT NULL, "
    "correct INTEGER NOT NULL, first_tries INTEGER NOT NULL, first_correct INTEGER NOT NULL, "
    "last INTEGER NOT NULL) WITHOUT ROWID";

// A statement for one use: prepared, bound, stepped to the end and finalised.
class Statement {
public:
    // A failed prepare is remembered in `rc`; the binds and steps then do nothing, so a chain
    // needs no checks until `Done` or `End` reports the code.
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive this call.
        if (rc == SQLITE_OK) sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Int(int i, int64_t v) {
        if (rc == SQLITE_OK) sqlite3_bind_int64(s, i, v);
        return *this;
    }
    // Runs it; for a query, true while there is a row.
    bool Row() {
        // Once the query has ended this keeps answering false; another sqlite3_step would start it
        // over.
        if (rc != SQLITE_OK && rc != SQLITE_ROW) return false;
        rc = sqlite3_step(s);
        return rc == SQLITE_ROW;
    }
    int Done() {
        if (rc == SQLITE_OK || rc == SQLITE_ROW) rc = sqlite3_step(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    // After Row() answered false: SQLITE_OK when the query ran to its end.
    int End() const { return rc == SQLITE_DONE || rc == SQLITE_OK ? SQLITE_OK : rc; }
    std::string ColumnText(int i) const {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        // The text is fetched before its byte count, so the count belongs to the UTF-8 form. NULL
        // reads as an empty string.
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
    }
    int64_t ColumnInt(int i) const { return sqlite3_column_int64(s, i); }
    int32_t ColumnInt32(int i) const {
        // Saturates instead of wrapping: a stored 3000000000 reads as 2147483647, not as a
        // negative count.
        return static_cast<int32_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, i), INT32_MIN, INT32_MAX));
    }

private:
    sqlite3_stmt* s = nullptr;
    int rc = SQLITE_OK;
};

bool TablesExist(sqlite3* db) {
    // Both tables must be there; with either missing, `Read` reports an empty history instead of
    // an SQL error.
    Statement s(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('answer_history', 'answer_tally')");
    return s.Row() && s.ColumnInt(0) == 2;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int InsertEntry(sqlite3* db, const AnswerEntry& e) {
    return Statement(db, "INSERT INTO answer_history(question, time, correct, first_try, run) VALUES(?1, ?2, ?3, ?4, ?5)")
        .Text(1, e.question)
        .Int(2, e.time)
        .Int(3, e.right ? 1 : 0)
        .Int(4, e.firstTry ? 1 : 0)
        .Text(5, e.run)
        .Done();
}

int WriteHistory(sqlite3* db, const AnswerHistory& h) {
    int rc = Exec(db, kTables);
    // The history is rewritten whole, so this must run inside a transaction: a failure after the
    // delete would otherwise lose rows. Inserting in list order gives rising ids, which `Read`
    // sorts by.
    if (rc == SQLITE_OK) rc = Exec(db, "DELETE FROM answer_history; DELETE FROM answer_tally");
    for (size_t i = 0; rc == SQLITE_OK && i < h.entries.size(); ++i) rc = InsertEntry(db, h.entries[i]);
    for (size_t i = 0; rc == SQLITE_OK && i < h.folded.size(); ++i) {
        const AnswerTally& t = h.folded[i];
        rc = Statement(db, "INSERT INTO answer_tally(question, answers, correct, first_tries, first_correct, last) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
                 .Text(1, t.question)
                 .Int(2, t.answers)
                 .Int(3, t.right)
                 .Int(4, t.firstTries)
                 .Int(5, t.firstRight)
                 .Int(6, t.last)
                 .Done();
    }
    return rc;
}

// Runs `body` inside BEGIN IMMEDIATE … COMMIT; on any failure nothing of it stays.
template <typename Body>
int InTransaction(sqlite3* db, Body body) {
    // IMMEDIATE takes the write lock at the start, so no other connection can write between what
    // `body` reads and what it writes.
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = body();
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    // A COMMIT that fails can leave the transaction open, so it is rolled back too. The result of
    // the rollback is dropped to keep the original code.
    if (rc != SQLITE_OK) Exec(db, "ROLLBACK");
    return rc;
}

}  // namespace

int Read(sqlite3* db, AnswerHistory& out) {
    out = {};
    if (!TablesExist(db)) return SQLITE_OK;
    Statement entries(db, "SELECT question, time, correct, first_try, run FROM answer_history ORDER BY id");
    while (entries.Row())
        out.entries.push_back({entries.ColumnText(0), entries.ColumnInt(1), entries.ColumnInt(2) != 0,
                               entries.ColumnInt(3) != 0, entries.ColumnText(4)});
    // On failure `out` may hold the rows read so far, so callers must check the code before using
    // it.
    if (int rc = entries.End(); rc != SQLITE_OK) return rc;
    Statement tallies(db, "SELECT question, answers, correct, first_tries, first_correct, last FROM answer_tally "
                          "ORDER BY question");
    while (tallies.Row())
        out.folded.push_back({tallies.ColumnText(0), tallies.ColumnInt32(1), tallies.ColumnInt32(2),
                              tallies.ColumnInt32(3), tallies.ColumnInt32(4), tallies.ColumnInt(5)});
    return tallies.End();
}

int Append(sqlite3* db, const AnswerEntry& entry) {
    int rc = Exec(db, kTables);
    if (rc == SQLITE_OK) rc = InsertEntry(db, entry);  // autocommit: durable from here on
    if (rc != SQLITE_OK) return rc;
    Statement count(db, "SELECT count(*) FROM answer_history");
    if (!count.Row() || count.ColumnInt(0) <= static_cast<int64_t>(AnswerHistory::kLimit)) return SQLITE_OK;
    // Folding is upkeep: should it fail, the entry is stored all the same and the next append
    // tries again.
    InTransaction(db, [&] {
        AnswerHistory h;
        // Read again under the write lock: an entry another connection added since the count would
        // otherwise be wiped by the rewrite.
        int r = Read(db, h);
        if (r != SQLITE_OK) return r;
        h.FoldOldest(AnswerHistory::kKeep);
        return WriteHistory(db, h);
    });
    return SQLITE_OK;
}

int Replace(sqlite3* db, const ProgressImage& image, const std::function<int()>& alsoInside) {
    return InTransaction(db, [&] {
        int rc = SQLITE_OK;
        // Deletions come before writes, so a key in both lists ends up with its new value.
        for (size_t i = 0; rc == SQLITE_OK && i < image.remove.size(); ++i)
            rc = Statement(db, "DELETE FROM prefs WHERE key = ?1").Text(1, image.remove[i]).Done();
        for (auto it = image.put.begin(); rc == SQLITE_OK && it != image.put.end(); ++it) {
            Statement put(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            put.Text(1, it->first);
            // The `value` column has no declared type, so binding by kind keeps integers and
            // strings apart for readers that check the stored type.
            if (auto* i = std::get_if<int32_t>(&it->second))
                put.Int(2, *i);
            else
                put.Text(2, std::get<std::string>(it->second));
            rc = put.Done();
        }
        if (rc == SQLITE_OK) rc = WriteHistory(db, image.answers);
        // Runs before COMMIT, so its failure undoes the preferences and history as well. It must
        // not begin a transaction of its own, since SQLite does not nest BEGIN.
        if (rc == SQLITE_OK && alsoInside) rc = alsoInside();
        return rc;
    });
}

}  // namespace fovea::sqlite_history
