#pragma once

#include <string>

#include "platform/host_platform.h"

namespace fovea {

// The web build: links in a new tab, reachability from the browser's online state, HTTP
// through the browser, persistent storage through the page's navigator.storage. Quitting only raises the flag; a page cannot close itself, so the web
// entry point answers it by going back to the lesson map.
class BrowserPlatform : public HostPlatform {
public:
    explicit BrowserPlatform(Log& log) : HostPlatform(log) {}
    Reachability QueryReachability() override;
    HttpResponse HttpGet(const std::string& url) override;
    void RequestPersistentStorage() override;
    PersistentStorage PersistentStorageState() override;
    bool PrefersDarkTheme() override;
    // A download of the file; the browser says where it goes.
    bool SaveUserFile(const std::string& name, const std::string& contents, std::string& where,
                      std::string& error) override;
    // The browser's file picker; `chosen` runs once the user picked a file and it was read.
    bool PickUserFile(std::function<void(const std::string& text)> chosen) override;

private:
    // A browser opens links in tabs of its own: there are no launcher processes to reap.
    void LaunchLink(const std::string& url) override;
    // The pages are served beside the app (p/credits.html ...) and kept by its service worker
    // for use offline.
    std::string OwnPageAddress(const std::string& page) override;
};

}  // namespace fovea
