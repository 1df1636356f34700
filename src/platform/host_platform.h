#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace fovea {

class Log;

// What the running system offers: links through xdg-open, HTTP through libcurl, reachability
// from the network interfaces. The reachability query can be replaced (tests).
class HostPlatform : public Platform {
public:
    explicit HostPlatform(Log& log);
    void OpenUrl(const std::string& url) override;
    void Quit() override { quitRequested = true; }
    Reachability QueryReachability() override;
    HttpResponse HttpGet(const std::string& url) override;

    std::function<Reachability()> reachabilityQuery;  // default: read the interfaces
    // Links are recorded instead of opened when this is false (headless runs and tests).
    bool launchBrowser = true;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;

    static bool IsOpenableUrl(const std::string& url);  // http, https or market, no control characters

    ~HostPlatform() override;

private:
    void LaunchLink(const std::string& url);  // the platform's way of showing an accepted link
    void ReapLaunchers();
    Log& log;
    std::vector<int> launchers;  // xdg-open processes not yet reaped
};

// Reachability from the interface list: no interface up with a non-loopback address and a
// default route → not reachable; a cellular one (wwan, rmnet, ppp) → carrier; else LAN.
Reachability ReadSystemReachability();

}  // namespace fovea
