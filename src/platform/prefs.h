#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fovea {

class Log;

using PrefValue = std::variant<int32_t, std::string>;

// A question in the review deck: when it is due next and how far along the intervals it is.
struct ReviewCard {
    std::string question;  // the question's name
    int32_t step = 0;      // index into the review intervals (0: the first, 1 day)
    int64_t due = 0;       // seconds since the Unix epoch (UTC)
    bool operator==(const ReviewCard&) const = default;
};

// One answer as the history keeps it.
struct AnswerEntry {
    std::string question;  // the question's name
    int64_t time = 0;      // seconds since the Unix epoch (UTC)
    bool right = false;
    bool firstTry = false;  // the question's first answer in its run
    std::string run;        // the kind of run: "level", "test", "favourites", "review"
    bool operator==(const AnswerEntry&) const = default;
};

// What the oldest entries of one question leave behind once they are folded away.
struct AnswerTally {
    std::string question;
    int32_t answers = 0, right = 0, firstTries = 0, firstRight = 0;
    int64_t last = 0;  // the time of the latest folded answer
    bool operator==(const AnswerTally&) const = default;
};

// The answer history: recent entries oldest first, and the folded counts by question.
struct AnswerHistory {
    std::vector<AnswerEntry> entries;
    std::vector<AnswerTally> folded;  // ordered by question
    bool operator==(const AnswerHistory&) const = default;

    // The history stays bounded: past kLimit entries, the oldest are folded into the counts
    // until kKeep are left. Folding keeps every figure the history gives (counts and last times).
    static constexpr size_t kLimit = 4000, kKeep = 3000;
    // Folds the oldest entries until at most `keep` are left.
    void FoldOldest(size_t keep);
};

// Everything an import replaces, written all at once.
struct ProgressImage {
    std::vector<std::string> remove;          // entries deleted first (when present)
    std::map<std::string, PrefValue> put;     // then these written
    std::vector<ReviewCard> deck;             // the whole review deck replaced
    AnswerHistory answers;                    // the whole history replaced
};

// The persistent key-value preferences store: string keys, 32-bit integer or string values.
//
// A write answers whether it was stored. When it was not, nothing changed (a later read gives
// what was there before) and WriteError() says why in words for the user ("the disk is full").
class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool HasKey(const std::string& key) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t fallback = 0) = 0;
    virtual bool SetInt(const std::string& key, int32_t value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = {}) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
    virtual std::map<std::string, PrefValue> All() = 0;

    // The review deck, kept apart from the entries above (its own table in the file, its own
    // entry in the browser's storage). Each write is durable when it answers true; false means
    // nothing changed, and the store has logged why (WriteError() as for the entries).
    virtual std::vector<ReviewCard> ReviewCards() = 0;  // ordered by question
    virtual bool PutReviewCard(const ReviewCard& card) = 0;  // adds, or replaces the question's card
    virtual bool RemoveReviewCard(const std::string& question) = 0;
    // The whole deck at once, all or nothing (an empty list clears it).
    virtual bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) = 0;

    // The answer history, kept apart from the entries above (its own tables in the file, its
    // own entry in the browser's storage). An append is durable when it answers true; false
    // means it was not stored, and the store has logged why.
    virtual AnswerHistory Answers() = 0;
    virtual bool AppendAnswer(const AnswerEntry& entry) = 0;
    // Entries, deck and history at once: either everything is replaced or nothing changes.
    virtual bool ReplaceProgress(const ProgressImage& image) = 0;

    // Stores `value` unless a larger integer is stored under `key` already (another copy of the
    // app, or another tab, got further meanwhile) and answers what is stored afterwards; nothing
    // when the write failed. A failed raise is tried again before the next write.
    virtual std::optional<int32_t> RaiseInt(const std::string& key, int32_t value);

    const std::string& WriteError() const { return writeError; }

    // Called with the key when another copy of the app changed an entry this store serves
    // (another browser tab); the entry already reads as changed.
    std::function<void(const std::string& key)> onOutsideChange;

protected:
    std::string writeError;
};

// Kept in memory only: for tests, and for --prefs :memory:.
class MemoryPrefs : public Prefs {
public:
    bool HasKey(const std::string& key) override;
    int32_t GetInt(const std::string& key, int32_t fallback = 0) override;
    bool SetInt(const std::string& key, int32_t value) override;
    std::string GetString(const std::string& key, const std::string& fallback = {}) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool DeleteKey(const std::string& key) override;
    std::map<std::string, PrefValue> All() override { return entries; }
    std::vector<ReviewCard> ReviewCards() override;
    bool PutReviewCard(const ReviewCard& card) override;
    bool RemoveReviewCard(const std::string& question) override;
    bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) override;

    AnswerHistory Answers() override { return history; }
    bool AppendAnswer(const AnswerEntry& entry) override;
    bool ReplaceProgress(const ProgressImage& image) override;

protected:
    void SetAnswers(AnswerHistory h) { history = std::move(h); }

    std::map<std::string, PrefValue> entries;
    std::map<std::string, ReviewCard> deck;
    AnswerHistory history;
};

// The default location after the XDG rules: $XDG_DATA_HOME/fovea/prefs.sqlite3 when that is an
// absolute path, else $HOME/.local/share/fovea/ (HOME from the user database when unset). When
// the environment did not give the path as it stands, `note` says which one is used and why.
// Empty when no home folder can be found at all.
std::string DefaultPrefsPath(std::string* note = nullptr);

// Opens the SQLite store at `path`. Only a damaged or foreign file is moved aside (under a name
// that takes no other file's place) and replaced by a fresh store; a file that cannot be used
// now (a full disk, a lock, no permission) stays where it is, is read if it can be, and is
// tried again at the next write. Either way one error line is logged.
std::unique_ptr<Prefs> OpenPrefs(const std::string& path, Log& log);

}  // namespace fovea
