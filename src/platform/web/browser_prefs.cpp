// The preferences store of the web build: the browser's localStorage, which keeps its entries
// across reloads and browser restarts. Each write goes to the browser at once, so nothing waits
// for a flush when the tab is closed or killed.
//
// One localStorage entry per preference: key "<store>:<key>", value "i:<decimal>" for an integer
// or "s:<text>" for a string. The review deck is one entry of its own, "<store>.review-deck":
// a line "<question>\t<step>\t<due>" per card.

#include <charconv>
#include <memory>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/web/browser.h"

namespace fovea {

namespace {

// Entries are read once when the store opens and then served from memory; writes go to both.
// A write the browser refuses (storage full, switched off meanwhile) still counts for this run.
class BrowserPrefs : public MemoryPrefs {
public:
    BrowserPrefs(std::string storeName, Log& log)
        : prefix(storeName + ":"), deckKey(storeName + ".review-deck"), log(log) {}

    void Load() {
        for (auto& [key, stored] : browser::StorageEntries(prefix)) {
            if (stored.rfind("s:", 0) == 0) {
                MemoryPrefs::SetString(key, stored.substr(2));
                continue;
            }
            int32_t v = 0;
            if (stored.rfind("i:", 0) == 0) {
                const char* first = stored.data() + 2;
                const char* last = stored.data() + stored.size();
                auto [end, ec] = std::from_chars(first, last, v);
                if (ec == std::errc() && end == last && first != last) {
                    MemoryPrefs::SetInt(key, v);
                    continue;
                }
            }
            // Left where it is: a later build may understand it, and nothing stored is overwritten
            // unless the app writes that key itself.
            log.Error("Stored preference " + Printable(key) + " is not readable; ignored");
        }
        LoadDeck();
    }

    bool PutReviewCard(const ReviewCard& card) override {
        return ChangeDeck([&] { return MemoryPrefs::PutReviewCard(card); });
    }
    bool RemoveReviewCard(const std::string& question) override {
        return ChangeDeck([&] { return MemoryPrefs::RemoveReviewCard(question); });
    }
    bool ReplaceReviewCards(const std::vector<ReviewCard>& cards) override {
        for (auto& c : cards)
            if (c.question.empty() || c.question.find_first_of("\t\n") != std::string::npos) {
                log.Error("Review deck card " + Printable(c.question) + " cannot be stored; nothing changed");
                return false;
            }
        return ChangeDeck([&] { return MemoryPrefs::ReplaceReviewCards(cards); });
    }

    void SetInt(const std::string& key, int32_t value) override {
        MemoryPrefs::SetInt(key, value);
        Store(key, "i:" + std::to_string(value));
    }
    void SetString(const std::string& key, const std::string& value) override {
        MemoryPrefs::SetString(key, value);
        Store(key, "s:" + value);
    }
    void DeleteKey(const std::string& key) override {
        MemoryPrefs::DeleteKey(key);
        std::string reason;
        if (!browser::StorageRemove(prefix + key, reason))
            log.Error("The browser did not delete preference " + Printable(key) + " (" + reason + ")");
    }

private:
    void LoadDeck() {
        auto found = browser::StorageEntries(deckKey);
        auto it = found.find("");
        if (it == found.end()) return;
        std::vector<ReviewCard> cards;
        std::istringstream lines(it->second);
        std::string line;
        bool damaged = false;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            auto tab1 = line.find('\t');
            auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
            ReviewCard c;
            if (tab2 == std::string::npos || tab1 == 0 || !Number(line.substr(tab1 + 1, tab2 - tab1 - 1), c.step) ||
                !Number(line.substr(tab2 + 1), c.due)) {
                damaged = true;
                continue;
            }
            c.question = line.substr(0, tab1);
            cards.push_back(std::move(c));
        }
        MemoryPrefs::ReplaceReviewCards(cards);
        if (damaged) log.Error("Stored review deck has unreadable lines; they are ignored");
    }
    template <typename T>
    static bool Number(const std::string& text, T& out) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    // Changes the deck in memory, then stores it whole; a refused store undoes the change.
    template <typename Change>
    bool ChangeDeck(Change change) {
        auto before = ReviewCards();
        change();
        std::string stored;
        for (auto& c : ReviewCards())
            stored += c.question + "\t" + std::to_string(c.step) + "\t" + std::to_string(c.due) + "\n";
        std::string reason;
        if (browser::StorageSet(deckKey, stored, reason)) return true;
        MemoryPrefs::ReplaceReviewCards(before);
        log.Error("The browser did not store the review deck (" + reason + ")");
        return false;
    }
    void Store(const std::string& key, const std::string& stored) {
        std::string reason;
        if (!browser::StorageSet(prefix + key, stored, reason))
            log.Error("The browser did not store preference " + Printable(key) + " (" + reason +
                      "); it is kept until the page closes");
    }

    std::string prefix;
    std::string deckKey;
    Log& log;
};

}  // namespace

std::string DefaultPrefsPath() { return "fovea"; }

std::unique_ptr<Prefs> OpenPrefs(const std::string& path, Log& log) {
    if (!browser::StorageAvailable()) {
        log.Error("Browser storage cannot be used (switched off or full); progress is kept in memory only");
        return std::make_unique<MemoryPrefs>();
    }
    auto prefs = std::make_unique<BrowserPrefs>(path.empty() ? DefaultPrefsPath() : path, log);
    prefs->Load();
    return prefs;
}

}  // namespace fovea
