// The preferences store of the web build: the browser's localStorage, which keeps its entries
// across reloads and browser restarts. Each write goes to the browser at once, so nothing waits
// for a flush when the tab is closed or killed.
//
// One localStorage entry per preference: key "<store>:<key>", value "i:<decimal>" for an integer
// or "s:<text>" for a string.

#include <charconv>
#include <memory>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/web/browser.h"

namespace fovea {

namespace {

// Entries are read once when the store opens and then served from memory; writes go to both.
// A write the browser refuses (storage full, switched off meanwhile) still counts for this run.
class BrowserPrefs : public MemoryPrefs {
public:
    BrowserPrefs(std::string storeName, Log& log) : prefix(std::move(storeName) + ":"), log(log) {}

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
    void Store(const std::string& key, const std::string& stored) {
        std::string reason;
        if (!browser::StorageSet(prefix + key, stored, reason))
            log.Error("The browser did not store preference " + Printable(key) + " (" + reason +
                      "); it is kept until the page closes");
    }

    std::string prefix;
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
