// The preferences store of the web build: the browser's localStorage, which keeps its entries
// across reloads and browser restarts. Each write goes to the browser at once, so nothing waits
// for a flush when the tab is closed or killed.
//
// One localStorage entry per preference: key "<store>:<key>", value "i:<decimal>" for an integer
// or "s:<text>" for a string. The review deck is one entry of its own, "<store>.review-deck":
// a line "<question>\t<step>\t<due>" per card. The answer history is one entry of its own,
// "<store>.answer-history":
// a line per answer ("a", question, time, right, first try, run) and per folded question ("t",
// question, answers, right, first tries, first right, last time), fields split by tabs.
// An import is written to "<store>.pending-import" first and applied from there, so that a page
// closed part way through finishes it at the next start instead of leaving half of it.

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>
#include <vector>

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
        : storeName(storeName), prefix(storeName + ":"), deckKey(storeName + ".review-deck"), historyKey(storeName + ".answer-history"),
          pendingKey(storeName + ".pending-import"), log(log) {}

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
        LoadHistory();
        FinishPendingImport();
        // Another tab's writes reach this tab's entries, deck and history, and whoever listens
        // here. The listener takes every key of this store ("<store>:<key>" and "<store>.<part>").
        browser::OnStorageChange(storeName, [this](const std::string& key, const std::optional<std::string>& stored) {
            if (key.rfind(":", 0) == 0) {
                OutsideChange(key.substr(1), stored);
            } else if (storeName + key == deckKey) {
                LoadDeck();
            } else if (storeName + key == historyKey) {
                LoadHistory();
            }
        });
    }
    ~BrowserPrefs() override { browser::OnStorageChange(storeName, nullptr); }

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

    bool AppendAnswer(const AnswerEntry& entry) override {
        if (!Storable(entry.question) || !Storable(entry.run)) {
            log.Error("Answer of " + Printable(entry.question) + " cannot be stored");
            return false;
        }
        // Another tab may have added answers since this one read the entry: they are kept.
        LoadHistory();
        AnswerHistory before = Answers();
        MemoryPrefs::AppendAnswer(entry);
        std::string reason;
        if (FlushPending() && browser::StorageSet(historyKey, Serialise(Answers()), reason)) {
            writeError.clear();
            return true;
        }
        SetAnswers(std::move(before));
        if (!reason.empty()) writeError = Why(reason);
        log.Error("The browser did not store the answer of " + Printable(entry.question) + " (" + writeError + ")");
        return false;
    }

    bool ReplaceProgress(const ProgressImage& image) override {
        std::string journal = Serialise(image.answers);
        for (const auto& c : image.deck) {
            if (c.question.empty() || !Storable(c.question)) return Refuse(c.question);
            journal += "d\t" + c.question + "\t" + std::to_string(c.step) + "\t" + std::to_string(c.due) + "\n";
        }
        for (const auto& key : image.remove) {
            if (!Storable(key)) return Refuse(key);
            journal += "r\t" + key + "\n";
        }
        for (const auto& [key, value] : image.put) {
            const auto* text = std::get_if<std::string>(&value);
            if (!Storable(key) || (text && !Storable(*text))) return Refuse(key);
            journal += text ? "s\t" + key + "\t" + *text + "\n"
                            : "i\t" + key + "\t" + std::to_string(std::get<int32_t>(value)) + "\n";
        }
        std::string reason;
        if (!browser::StorageSet(pendingKey, journal, reason)) {
            writeError = Why(reason);
            log.Error("The browser did not store the import (" + writeError + "); nothing changed");
            return false;
        }
        return Apply(image);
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
        if (it == found.end()) {
            MemoryPrefs::ReplaceReviewCards({});  // none stored yet, or another tab deleted it
            return;
        }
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

    static bool Storable(const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; }
    bool Refuse(const std::string& key) {
        log.Error("Preference " + Printable(key) + " cannot be stored; nothing changed");
        return false;
    }

    static std::string Serialise(const AnswerHistory& h) {
        std::string out;
        for (const auto& e : h.entries)
            out += "a\t" + e.question + "\t" + std::to_string(e.time) + "\t" + (e.right ? "1" : "0") + "\t" +
                   (e.firstTry ? "1" : "0") + "\t" + e.run + "\n";
        for (const auto& t : h.folded)
            out += "t\t" + t.question + "\t" + std::to_string(t.answers) + "\t" + std::to_string(t.right) + "\t" +
                   std::to_string(t.firstTries) + "\t" + std::to_string(t.firstRight) + "\t" +
                   std::to_string(t.last) + "\n";
        return out;
    }
    template <typename T>
    static bool Number(const std::string& text, T& out) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    // Changes the deck in memory, then stores it whole; a refused store undoes the change.
    template <typename Change>
    bool ChangeDeck(Change change) {
        LoadDeck();  // another tab may have changed the deck since this one read it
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
    static std::vector<std::string> Fields(const std::string& line) {
        std::vector<std::string> out;
        std::string field;
        std::istringstream in(line);
        while (std::getline(in, field, '\t')) out.push_back(field);
        return out;
    }
    // The history lines and the import's entry lines of a journal; false when a line is unreadable.
    static bool Parse(const std::string& text, AnswerHistory& h, ProgressImage* image) {
        std::istringstream lines(text);
        std::string line;
        bool whole = true;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            auto f = Fields(line);
            if (f[0] == "a" && f.size() == 6) {
                AnswerEntry e{f[1], 0, f[3] == "1", f[4] == "1", f[5]};
                if (Number(f[2], e.time)) {
                    h.entries.push_back(std::move(e));
                    continue;
                }
            } else if (f[0] == "t" && f.size() == 7) {
                AnswerTally t{f[1]};
                if (Number(f[2], t.answers) && Number(f[3], t.right) && Number(f[4], t.firstTries) &&
                    Number(f[5], t.firstRight) && Number(f[6], t.last)) {
                    h.folded.push_back(std::move(t));
                    continue;
                }
            } else if (image && f[0] == "d" && f.size() == 4) {
                ReviewCard c{f[1]};
                if (Number(f[2], c.step) && Number(f[3], c.due)) {
                    image->deck.push_back(std::move(c));
                    continue;
                }
            } else if (image && f[0] == "r" && f.size() == 2) {
                image->remove.push_back(f[1]);
                continue;
            } else if (image && f[0] == "s" && (f.size() == 3 || f.size() == 2)) {
                image->put[f[1]] = f.size() == 3 ? f[2] : std::string();
                continue;
            } else if (image && f[0] == "i" && f.size() == 3) {
                int32_t v = 0;
                if (Number(f[2], v)) {
                    image->put[f[1]] = v;
                    continue;
                }
            }
            whole = false;
        }
        return whole;
    }

    void LoadHistory() {
        auto stored = browser::StorageGet(historyKey);
        AnswerHistory h;  // none stored: no answers yet, or another tab deleted them
        if (stored && !Parse(*stored, h, nullptr)) log.Error("Stored answer history has unreadable lines; they are ignored");
        SetAnswers(std::move(h));
    }

    void FinishPendingImport() {
        auto found = browser::StorageEntries(pendingKey);
        auto it = found.find("");
        if (it == found.end()) return;
        ProgressImage image;
        if (Parse(it->second, image.answers, &image)) {
            log.Info("Finishing the import the page was closed in");
            Apply(image);
            return;
        }
        // Written whole or not at all by this build, so this is not ours to apply.
        log.Error("A stored import is not readable; it is dropped and the progress stays as it was");
        std::string reason;
        browser::StorageRemove(pendingKey, reason);
    }

    // Every part of the image, then the journal away. A part the browser refuses stops it: the
    // journal stays, so the rest is finished at the next start, and the write counts as refused.
    bool Apply(const ProgressImage& image) {
        pending.clear();  // an import replaces the levels, so no older raise may follow it
        for (const auto& key : image.remove)
            if (HasKey(key) && !DeleteKey(key)) return false;
        for (const auto& [key, value] : image.put) {
            bool stored = false;
            if (auto* i = std::get_if<int32_t>(&value))
                stored = SetInt(key, *i);
            else
                stored = SetString(key, std::get<std::string>(value));
            if (!stored) return false;
        }
        if (!ReplaceReviewCards(image.deck)) return false;
        std::string reason;
        if (!browser::StorageSet(historyKey, Serialise(image.answers), reason)) {
            writeError = Why(reason);
            log.Error("The browser did not store the answer history (" + writeError + ")");
            return false;
        }
        SetAnswers(image.answers);
        if (!browser::StorageRemove(pendingKey, reason))
            log.Error("The browser did not drop the finished import (" + reason + ")");
        writeError.clear();
        return true;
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

    std::string storeName;
    std::string prefix;
    std::string deckKey;
    std::string historyKey;
    std::string pendingKey;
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
