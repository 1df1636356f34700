#include "platform/desktop/desktop_platform.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/log.h"
#include "platform/shared_library.h"

extern char** environ;

namespace fovea {

DesktopPlatform::~DesktopPlatform() { ReapLaunchers(); }

void DesktopPlatform::ReapLaunchers() {
    std::vector<int> running;
    for (int pid : launchers) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    launchers = std::move(running);
}

void DesktopPlatform::LaunchLink(const std::string& url) {
    ReapLaunchers();
    // The address is one argument of xdg-open; no shell ever sees it.
    pid_t pid = 0;
    std::string arg = url;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log.Error("Could not start xdg-open for " + url);
        return;
    }
    // xdg-open returns as soon as the browser is launched; it is reaped on a later tap or at
    // exit, never waited for on the frame.
    launchers.push_back(pid);
}

Reachability DesktopPlatform::ReadSystemReachability() {
    bool defaultRoute = false;
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream f(line);
        std::string iface, dest;
        f >> iface >> dest;
        if (dest == "00000000") defaultRoute = true;
    }
    std::ifstream routes6("/proc/net/ipv6_route");
    while (std::getline(routes6, line))
        if (line.rfind("00000000000000000000000000000000 00", 0) == 0 && line.find(" lo") == std::string::npos)
            defaultRoute = true;

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool any = false, cellular = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        any = true;
        std::string name = a->ifa_name ? a->ifa_name : "";
        for (const char* prefix : {"wwan", "rmnet", "ppp"})
            if (name.rfind(prefix, 0) == 0) cellular = true;
    }
    freeifaddrs(list);
    if (!any || !defaultRoute) return Reachability::NotReachable;
    return cellular ? Reachability::ViaCarrierDataNetwork : Reachability::ViaLocalAreaNetwork;
}

namespace {
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    // Only the head of a page is ever read; stop a huge body early.
    if (body->size() > 1 << 20) return 0;
    body->append(data, n);
    return n;
}

// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH) are opened at the
// first request, not at every start: the quiz itself never needs the network.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    std::string failure;

    static const Curl& Get() {
        static const Curl curl = Open();
        return curl;
    }

private:
    static Curl Open() {
        Curl c;
        SharedLibrary lib({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, "libcurl");
        lib.Bind(c.globalInit, "curl_global_init");
        lib.Bind(c.init, "curl_easy_init");
        lib.Bind(c.setopt, "curl_easy_setopt");
        lib.Bind(c.perform, "curl_easy_perform");
        lib.Bind(c.getinfo, "curl_easy_getinfo");
        lib.Bind(c.cleanup, "curl_easy_cleanup");
        c.failure = lib.failure;
        if (c.failure.empty()) c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }
};
}  // namespace

HttpResponse DesktopPlatform::CurlGet(const std::string& url) {
    CheckHttpAddress(url);
    const Curl& c = Curl::Get();
    HttpResponse r;
    // Without the library no request goes out: the same as no answer.
    if (!c.failure.empty()) return r;
    CURL* curl = c.init();
    if (!curl) throw std::runtime_error("cannot create an HTTP request");
    c.setopt(curl, CURLOPT_URL, url.c_str());
    c.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    c.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    c.setopt(curl, CURLOPT_MAXREDIRS, 5L);
    c.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    c.setopt(curl, CURLOPT_WRITEDATA, &r.body);
    CURLcode rc = c.perform(curl);
    if (rc == CURLE_OK || rc == CURLE_WRITE_ERROR) {
        c.getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        r.ok = rc == CURLE_OK || r.body.size() > 0;
    }
    c.cleanup(curl);
    return r;
}

bool DesktopPlatform::PrefersDarkTheme() {
    static const bool dark = [] {
        const char* theme = std::getenv("GTK_THEME");
        return theme && std::string(theme).ends_with(":dark");
    }();
    return dark;
}

}  // namespace fovea
