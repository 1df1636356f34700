#pragma once

#include <cstdint>
#include <map>
#include <memory>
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

// The persistent key-value preferences store: string keys, 32-bit integer or string values.
class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool HasKey(const std::string& key) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t fallback = 0) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = {}) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual std::map<std::string, PrefValue> All() = 0;

    // The review deck, kept apart from the entries above (its own table in the file, its own
    // entry in the browser's storage). Each write is durable when it answers true; false means
    // nothing changed, and the store has logged why.
    virtual std::vector<ReviewCard> ReviewCards() = 0;  // ordered by question
    virtual bool PutReviewCard(const ReviewCard& card) = 0;  // adds, or replaces the question's card
    virtual bool RemoveReviewCard(const std::string& question) = 0;
    // The whole deck at once, all or nothing (an empty list clears it).
    virtual bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) = 0;
};

// Kept in memory only: for tests, and when no file can be used.
class MemoryPrefs : public Prefs {
public:
    bool HasKey(const std::string& key) override;
    int32_t GetInt(const std::string& key, int32_t fallback = 0) override;
    void SetInt(const std::string& key, int32_t value) override;
    std::string GetString(const std::string& key, const std::string& fallback = {}) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    std::map<std::string, PrefValue> All() override { return entries; }
    std::vector<ReviewCard> ReviewCards() override;
    bool PutReviewCard(const ReviewCard& card) override;
    bool RemoveReviewCard(const std::string& question) override;
    bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) override;

private:
    std::map<std::string, PrefValue> entries;
    std::map<std::string, ReviewCard> deck;
};

// The default location: $XDG_DATA_HOME/fovea/prefs.sqlite3, else ~/.local/share/fovea/.
std::string DefaultPrefsPath();

// Opens the SQLite store at `path`. A damaged or foreign file is renamed aside and replaced by a
// fresh store; an unusable location gives an in-memory store. Either way one error line is logged.
std::unique_ptr<Prefs> OpenPrefs(const std::string& path, Log& log);

}  // namespace fovea
