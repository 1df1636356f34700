#pragma once

#include <functional>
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
    void OpenOwnPage(const std::string& page) final;
    void Quit() override { quitRequested = true; }

    // Links are recorded instead of opened when this is false (headless runs and tests).
    bool launchBrowser = true;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;

    static bool IsOpenableUrl(const std::string& url);  // http, https or market, no control characters
    // The addresses HttpGet takes on every platform: absolute http or https, nothing a client
    // would quietly rewrite (spaces, control characters). Throws std::invalid_argument otherwise.
    static void CheckHttpAddress(const std::string& url);

    // Where the app's own pages are opened from: the site configured at build time ("" for none:
    // then the copies in pagesDir, as file:// addresses). AppHost sets both.
    std::string siteAddress;
    std::string pagesDir;
    // The configured site as OpenOwnPage uses it: an http or https address without its trailing
    // slash, or "" when none is set or it is a placeholder (example.org, .example, .invalid ...).
    static std::string UsableSite(const std::string& configured);
    // A local file as a file:// address, every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
    static std::string FileAddress(const std::string& absolutePath);

    // Keeps a file for the user: written into the documents folder (the desktop, here), or
    // downloaded (the browser). True with `where` saying where it went, for a message; false
    // with `error` in words for the user.
    virtual bool SaveUserFile(const std::string& name, const std::string& contents, std::string& where,
                              std::string& error);
    // Asks the user for a file to open (the browser's file picker); `chosen` runs later with its
    // text, on the main thread. False where there is no picker: on the desktop a file is dropped
    // on the window or given on the command line instead.
    virtual bool PickUserFile(std::function<void(const std::string& text)> chosen) {
        (void)chosen;
        return false;
    }

protected:
    virtual void LaunchLink(const std::string& url) = 0;  // the platform's way of showing an accepted link
    // The address of one of the app's pages, or "" when it has none: the site's, else the
    // installed copy's. The web build serves them itself and answers with its own address.
    virtual std::string OwnPageAddress(const std::string& page);
    Log& log;
};

}  // namespace fovea
