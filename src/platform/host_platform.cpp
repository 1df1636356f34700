#include "platform/host_platform.h"

#include <stdexcept>

#include "platform/log.h"

namespace fovea {

// The one rule for links, whichever platform opens them: a web page or the store, and nothing
// a terminal or a browser could read as something else.
bool HostPlatform::IsOpenableUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    for (const char* scheme : {"http://", "https://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}

void HostPlatform::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log.Error("Refused to open a link that is not http, https or market: " + Printable(url));
        return;
    }
    openedUrls.push_back(url);
    if (launchBrowser) LaunchLink(url);
}

void HostPlatform::CheckHttpAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        throw std::invalid_argument("not an http or https address: " + Printable(url));
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) throw std::invalid_argument("invalid character in address");
}

}  // namespace fovea
