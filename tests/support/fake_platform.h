#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/desktop/desktop_platform.h"
#include "platform/host_platform.h"

namespace fovea::testing {

// The platform of tests: links only recorded, reachability as the test says (LAN unless set),
// pages fetched by the desktop's own HTTP client, from servers the test runs on loopback, and
// persistent storage as the test says, its requests counted.
class FakePlatform : public HostPlatform {
public:
    explicit FakePlatform(Log& log) : HostPlatform(log) { launchBrowser = false; }
    Reachability QueryReachability() override {
        return reachabilityQuery ? reachabilityQuery() : Reachability::ViaLocalAreaNetwork;
    }
    HttpResponse HttpGet(const std::string& url) override { return DesktopPlatform::CurlGet(url); }
    void RequestPersistentStorage() override { ++persistentStorageRequests; }
    PersistentStorage PersistentStorageState() override { return persistentStorage; }
    bool PrefersDarkTheme() override { return systemDark; }
    bool systemDark = false;

    // Files are kept here instead of the user's documents folder; a picked file is what the
    // test puts in `pickedText` (none: no picker, as on the desktop).
    bool SaveUserFile(const std::string& name, const std::string& contents, std::string& where,
                      std::string& error) override {
        (void)error;
        savedFiles[name] = contents;
        where = "/fake/Documents/" + name;
        return true;
    }
    bool PickUserFile(std::function<void(const std::string& text)> chosen) override {
        if (!pickedText) return false;
        chosen(*pickedText);
        return true;
    }
    std::map<std::string, std::string> savedFiles;
    std::optional<std::string> pickedText;

    std::function<Reachability()> reachabilityQuery;
    std::vector<std::string> launched;  // links that reached LaunchLink (launchBrowser on)
    int persistentStorageRequests = 0;
    PersistentStorage persistentStorage = PersistentStorage::NotApplicable;

private:
    void LaunchLink(const std::string& url) override { launched.push_back(url); }
};

}  // namespace fovea::testing
