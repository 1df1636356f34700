// The preferences store of the web build: the browser's localStorage, which keeps its entries
// across reloads and browser restarts. Each write goes to the browser at once, so nothing waits
// for a flush when the tab is closed or killed.
//
// One localStorage entry per preference: key "<store>:<key>", value "i:<decimal>" for an integer
// or "s:<text>" for a string. The review deck is one entry of its own, "<store>.review-deck":
// a line "<question>\t<step>\t<due>" per card.

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/web/browser.h"

namespace fovea {

namespace {

std::optional<int32_t> ParseInt(const std::string& stored) {
    if (stored.rfind("i:", 0) != 0) return std::nullopt;
    int32_t v = 0;
    const char* first = stored.data() + 2;
    const char* last = stored.data() + stored.size();
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return v;
}

std::string Why(const std::string& reason) {
    if (reason.find("Quota") != std::string::npos) return "the browser's storage for this site is full";
    return "the browser refused it (" + reason + ")";
}

// Entries are read once when the store opens and then served from memory; a write counts only
// once the browser has taken it.
class BrowserPrefs : public MemoryPrefs {
public:
    BrowserPrefs(std::string storeName, Log& log)
        : prefix(storeName + ":"), deckKey(storeName + ".review-deck"), log(log) {}

    void Load() {
        for (auto& [key, stored] : browser::StorageEntries(prefix)) {
            if (stored.rfind("s:", 0) == 0) {
                MemoryPrefs::SetString(key, stored.substr(2));
            } else if (auto v = ParseInt(stored)) {
                MemoryPrefs::SetInt(key, *v);
            } else {
                // Left where it is: a later build may understand it, and nothing stored is
                // overwritten unless the app writes that key itself.
                log.Error("Stored preference " + Printable(key) + " is not readable; ignored");
            }
        }
        LoadDeck();
        // Another tab's writes reach this tab's entries, and whoever listens here.
        browser::OnStorageChange(prefix, [this](const std::string& key, const std::optional<std::string>& stored) {
            OutsideChange(key, stored);
        });
    }
    ~BrowserPrefs() override { browser::OnStorageChange(prefix, nullptr); }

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

    bool SetInt(const std::string& key, int32_t value) override {
        pending.erase(key);
        if (!Store(key, "i:" + std::to_string(value))) return false;
        return MemoryPrefs::SetInt(key, value);
    }
    bool SetString(const std::string& key, const std::string& value) override {
        if (!Store(key, "s:" + value)) return false;
        return MemoryPrefs::SetString(key, value);
    }
    bool DeleteKey(const std::string& key) override {
        pending.erase(key);  // deleting progress is the one way down
        std::string reason;
        if (!FlushPending()) return Refused(key);
        if (!browser::StorageRemove(prefix + key, reason)) {
            writeError = Why(reason);
            return Refused(key);
        }
        writeError.clear();
        return MemoryPrefs::DeleteKey(key);
    }
    std::optional<int32_t> RaiseInt(const std::string& key, int32_t value) override {
        // Another tab may have got further since this one read the entry.
        auto there = browser::StorageGet(prefix + key);
        auto stored = there ? ParseInt(*there) : std::nullopt;
        if (stored && *stored > value) {
            MemoryPrefs::SetInt(key, *stored);
            return stored;
        }
        if (!Store(key, "i:" + std::to_string(value))) {
            auto [it, fresh] = pending.emplace(key, value);
            if (!fresh) it->second = std::max(it->second, value);
            return std::nullopt;
        }
        MemoryPrefs::SetInt(key, value);
        return value;
    }

private:
    void OutsideChange(const std::string& key, const std::optional<std::string>& stored) {
        if (!stored) {
            MemoryPrefs::DeleteKey(key);
        } else if (stored->rfind("s:", 0) == 0) {
            MemoryPrefs::SetString(key, stored->substr(2));
        } else if (auto v = ParseInt(*stored)) {
            MemoryPrefs::SetInt(key, *v);
        } else {
            return;  // not ours to read; the entry stays as this tab knew it
        }
        if (onOutsideChange) onOutsideChange(key);
    }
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
        if (browser::StorageSet(deckKey, stored, reason)) {
            writeError.clear();
            return true;
        }
        MemoryPrefs::ReplaceReviewCards(before);
        writeError = Why(reason);
        log.Error("The browser did not store the review deck (" + writeError + ")");
        return false;
    }
    // Raises the browser refused are tried again before the next write.
    bool FlushPending() {
        for (auto it = pending.begin(); it != pending.end();) {
            std::string reason;
            if (!browser::StorageSet(prefix + it->first, "i:" + std::to_string(it->second), reason)) {
                writeError = Why(reason);
                return false;
            }
            MemoryPrefs::SetInt(it->first, it->second);
            it = pending.erase(it);
        }
        return true;
    }
    bool Store(const std::string& key, const std::string& stored) {
        if (!FlushPending()) return Refused(key);
        std::string reason;
        if (!browser::StorageSet(prefix + key, stored, reason)) {
            writeError = Why(reason);
            return Refused(key);
        }
        writeError.clear();
        return true;
    }
    bool Refused(const std::string& key) {
        log.Error("The browser did not store preference " + Printable(key) + " (" + writeError + ")");
        return false;
    }

    std::string prefix;
    std::string deckKey;
    Log& log;
    std::map<std::string, int32_t> pending;
};

}  // namespace

std::string DefaultPrefsPath(std::string*) { return "fovea"; }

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
