#pragma once

#include <string>
#include <vector>

#include "platform/services.h"

namespace fovea {

class Log;

// What every platform shares: the one rule for links, the record of the links opened, and the
// quit flag. Each platform (desktop/, web/, a test's fake) says how an accepted link is shown,
// how reachable the network is and how a page is fetched.
class HostPlatform : public Platform {
public:
    explicit HostPlatform(Log& log) : log(log) {}
    ~HostPlatform() override = default;

    void OpenUrl(const std::string& url) final;
    void Quit() override { quitRequested = true; }

    // Links are recorded instead of opened when this is false (headless runs and tests).
    bool launchBrowser = true;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;

    static bool IsOpenableUrl(const std::string& url);  // http, https or market, no control characters
    // The addresses HttpGet takes on every platform: absolute http or https, nothing a client
    // would quietly rewrite (spaces, control characters). Throws std::invalid_argument otherwise.
    static void CheckHttpAddress(const std::string& url);

protected:
    virtual void LaunchLink(const std::string& url) = 0;  // the platform's way of showing an accepted link
    Log& log;
};

}  // namespace fovea
