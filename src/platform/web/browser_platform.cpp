/*
 * Turns the app's host platform calls into calls on fovea::browser, so that the rest of the app
 * need not know it runs in a page. No state is kept here: each method passes one request on and
 * translates the answer into the app's own enums, results and messages. Enum switches leave their
 * last case to the return after them.
 */
#include "platform/web/browser_platform.h"

#include "platform/log.h"
#include "platform/web/browser.h"

namespace fovea {

namespace {
// Only the head of a page is ever read; a huge body is cut here.
constexpr size_t kMaxBody = 1 << 20;
}  // namespace

void BrowserPlatform::LaunchLink(const std::string& url) {
    if (!browser::OpenInNewTab(url)) log.Error("The browser did not open a tab for " + Printable(url));
}

std::string BrowserPlatform::OwnPageAddress(const std::string& page) { return browser::AddressBesideApp("p/" + page); }

Reachability BrowserPlatform::QueryReachability() {
    switch (browser::OnlineState()) {
        case browser::Online::No: return Reachability::NotReachable;
        case browser::Online::Cellular: return Reachability::ViaCarrierDataNetwork;
        // A connection the browser does not report as cellular ends up as a local network.
        case browser::Online::Other: break;
    }
    return Reachability::ViaLocalAreaNetwork;
}

bool BrowserPlatform::SaveUserFile(const std::string& name, const std::string& contents, std::string& where,
                                   std::string& error) {
    // Success fills only `where` and refusal only `error`. True means that the browser took the
    // download, not that the file is on disk.
    if (!browser::Download(name, contents)) {
        error = "The browser did not start the download.";
        return false;
    }
    where = "your browser's downloads as " + name;
    return true;
}

bool BrowserPlatform::PickUserFile(std::function<void(const std::string& text)> chosen) {
    return browser::PickFile(std::move(chosen));
}

HttpResponse BrowserPlatform::HttpGet(const std::string& url) {
    CheckHttpAddress(url);
    HttpResponse r;
    // Any answer sets `ok`, a 404 as well, so the caller must still look at `status`. The body
    // stops at 1 << 20 = 1,048,576 bytes.
    if (auto answer = browser::HttpGet(url, kMaxBody)) {
        r.ok = true;
        r.status = answer->status;
        r.body = std::move(answer->body);
    }
    return r;
}

void BrowserPlatform::RequestPersistentStorage() { browser::AskPersistentStorage(); }

PersistentStorage BrowserPlatform::PersistentStorageState() {
    switch (browser::PersistentStorageState()) {
        case browser::Persistence::NotAsked: return PersistentStorage::NotAskedYet;
        case browser::Persistence::Asking: return PersistentStorage::Asking;
        case browser::Persistence::Granted: return PersistentStorage::Granted;
        case browser::Persistence::NotGranted: return PersistentStorage::NotGranted;
        case browser::Persistence::NotOffered: break;
    }
    return PersistentStorage::NotOffered;
}

bool BrowserPlatform::PrefersDarkTheme() { return browser::PrefersDark(); }

}  // namespace fovea
