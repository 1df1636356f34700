#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host_platform.h"

namespace fovea {

// The desktop: links through xdg-open, HTTP through libcurl, reachability from the network
// interfaces.
class DesktopPlatform : public HostPlatform {
public:
    explicit DesktopPlatform(Log& log) : HostPlatform(log) {}
    ~DesktopPlatform() override;
    Reachability QueryReachability() override { return ReadSystemReachability(); }
    HttpResponse HttpGet(const std::string& url) override { return CurlGet(url); }
    // The desktop has no portable way to ask; GTK's theme variable is what desktops set for
    // programs that are not GTK's own ("Adwaita:dark"), read once.
    bool PrefersDarkTheme() override;

    // Reachability from the interface list: no interface up with a non-loopback address and a
    // default route → not reachable; a cellular one (wwan, rmnet, ppp) → carrier; else LAN.
    static Reachability ReadSystemReachability();
    // A GET through libcurl: redirects followed (http and https only), at most the head of a
    // huge body kept.
    static HttpResponse CurlGet(const std::string& url);

private:
    void LaunchLink(const std::string& url) override;
    void ReapLaunchers();
    std::vector<int> launchers;  // xdg-open processes not yet reaped
};

}  // namespace fovea
