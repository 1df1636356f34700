// HostPlatform of the web build: links in a new tab, reachability from the browser's online
// state, HTTP through the browser. Quitting only raises the flag; a page cannot close itself,
// so the web front end answers it by going back to the lesson map.

#include <stdexcept>

#include "platform/host_platform.h"
#include "platform/log.h"
#include "platform/web/browser.h"

namespace fovea {

namespace {
// Only the head of a page is ever read; a huge body is cut here.
constexpr size_t kMaxBody = 1 << 20;
}  // namespace

HostPlatform::HostPlatform(Log& l) : log(l) {}

// A browser opens links in tabs of its own: there are no launcher processes to reap.
HostPlatform::~HostPlatform() = default;
void HostPlatform::ReapLaunchers() {}

void HostPlatform::LaunchLink(const std::string& url) {
    if (!browser::OpenInNewTab(url)) log.Error("The browser did not open a tab for " + Printable(url));
}

Reachability HostPlatform::QueryReachability() {
    return reachabilityQuery ? reachabilityQuery() : ReadSystemReachability();
}

Reachability ReadSystemReachability() {
    switch (browser::OnlineState()) {
        case browser::Online::No: return Reachability::NotReachable;
        case browser::Online::Cellular: return Reachability::ViaCarrierDataNetwork;
        case browser::Online::Other: break;
    }
    return Reachability::ViaLocalAreaNetwork;
}

HttpResponse HostPlatform::HttpGet(const std::string& url) {
    // The same addresses as the desktop build: absolute http or https, nothing the browser would
    // quietly rewrite (spaces, control characters).
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        throw std::invalid_argument("not an http or https address: " + Printable(url));
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) throw std::invalid_argument("invalid character in address");
    HttpResponse r;
    if (auto answer = browser::HttpGet(url, kMaxBody)) {
        r.ok = true;
        r.status = answer->status;
        r.body = std::move(answer->body);
    }
    return r;
}

}  // namespace fovea
