#include "platform/host_platform.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"
#include "platform/user_files.h"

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

namespace {

// A page of the app is named by a plain file name: nothing that could climb out of its folder.
bool IsPageName(const std::string& page) {
    if (page.size() <= 5 || page.compare(page.size() - 5, 5, ".html") != 0) return false;
    for (char c : page.substr(0, page.size() - 5))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// Hosts kept for examples and documentation (RFC 2606): a site named so was never set.
bool IsPlaceholderHost(std::string host) {
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* domain : {"example.org", "example.com", "example.net"})
        if (host == domain || host.ends_with(std::string(".") + domain)) return true;
    for (const char* tld : {".example", ".invalid", ".test"})
        if (host.ends_with(tld) || host == std::string(tld + 1)) return true;
    return false;
}

}  // namespace

std::string HostPlatform::UsableSite(const std::string& configured) {
    std::string site = configured;
    while (!site.empty() && site.back() == '/') site.pop_back();
    std::string rest;
    for (const char* scheme : {"http://", "https://"})
        if (site.rfind(scheme, 0) == 0) rest = site.substr(std::string(scheme).size());
    const std::string host = rest.substr(0, rest.find_first_of("/:?#"));
    if (host.empty() || IsPlaceholderHost(host)) return {};
    return site;
}

std::string HostPlatform::FileAddress(const std::string& absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolutePath) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string HostPlatform::OwnPageAddress(const std::string& page) {
    if (!siteAddress.empty()) return siteAddress + "/p/" + page;
    if (pagesDir.empty()) return {};
    std::error_code ec;
    const auto file = std::filesystem::absolute(std::filesystem::path(pagesDir) / page, ec).lexically_normal();
    if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
    return FileAddress(file.string());
}

void HostPlatform::OpenOwnPage(const std::string& page) {
    if (!IsPageName(page)) {
        log.Error("Refused to open a page that is not one of the app's own: " + Printable(page));
        return;
    }
    const std::string url = OwnPageAddress(page);
    if (url.empty()) {
        log.Error("The page " + page + " is not installed with the app (looked in " + Printable(pagesDir) + ").");
        return;
    }
    // A site's address still passes the rule for links; a file address is built here, from the
    // app's own folder and a plain page name, never taken from anywhere else.
    if (url.rfind("file://", 0) != 0 && !IsOpenableUrl(url)) {
        log.Error("Refused to open a page address that is not http or https: " + Printable(url));
        return;
    }
    openedUrls.push_back(url);
    if (launchBrowser) LaunchLink(url);
}

bool HostPlatform::SaveUserFile(const std::string& name, const std::string& contents, std::string& where,
                                std::string& error) {
    const std::string folder = DocumentsFolder();
    if (folder.empty()) {
        error = "There is no home folder to save the file in.";
        return false;
    }
    where = folder + "/" + name;
    return WriteFileAtomically(where, contents, error);
}

void HostPlatform::CheckHttpAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        throw std::invalid_argument("not an http or https address: " + Printable(url));
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) throw std::invalid_argument("invalid character in address");
}

}  // namespace fovea
