// Links and web answers the app must not trust: addresses of other schemes or with control
// characters are refused with one error line, and every kind of HTTP answer to the page-head
// fetch gives the head or the empty string, within a bounded time, on loopback only. (Statuses
// 200, 298, 299 and 404 with short bodies, byte-order marks, a closed port and file/ftp
// addresses are covered by tests/shell/shell_test.cpp.)

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "shell/network_check.h"
#include "support/loopback_server.h"
#include "support/world_fixture.h"

namespace fovea {
namespace {

using namespace std::chrono_literals;

struct LinkTest : testing::WorldFixture {};

TEST_F(LinkTest, OnlyWebAndStoreAddressesOpen) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://fovea.example.org/p/credits.html", true},
        {"http://127.0.0.1:8080/x?y=1#z", true},
        {"market://details?id=org.example.fovea", true},
        {"https://example.org/a%0Ab", true},  // an escaped newline is just text to the browser
        {"javascript:alert(1)", false},
        {"JAVASCRIPT:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"ftp://example.org/", false},
        {"mailto:someone@example.org", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"tel:+000", false},
        {"HTTPS://example.org", false},  // schemes are compared exactly
        {" https://example.org", false},
        {"--help", false},
        {"-https://example.org", false},
        {"https:", false},
        {"https://", false},
        {"", false},
        {"https://example.org/\nhttps://evil.example", false},
        {"https://example.org/\r", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x1b[2J", false},
        {"https://example.org/\x7f", false},
        {std::string("https://example.org/\0evil", 25), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        log.Clear();
        const size_t before = platform.openedUrls.size();
        EXPECT_EQ(HostPlatform::IsOpenableUrl(c.url), c.opens);
        platform.OpenUrl(c.url);
        EXPECT_EQ(platform.openedUrls.size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << "the refusal is one line";
        }
    }
}

// The app's own pages come only from its own folder or its configured site: a page name that
// could reach anything else is refused, and a placeholder site counts as none.
TEST_F(LinkTest, OwnPagesAreOnlyTheAppsAndAPlaceholderSiteIsNone) {
    for (const char* page : {"../credits.html", "p/credits.html", "credits.htm", "Credits.html", ".html", "",
                             "credits.html\n", "%2e%2e.html"}) {
        SCOPED_TRACE(Printable(page));
        log.Clear();
        platform.siteAddress = "https://fovea-quiz.org";
        platform.OpenOwnPage(page);
        EXPECT_TRUE(platform.openedUrls.empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    }
    const struct {
        std::string configured, used;
    } sites[] = {
        {"", ""},
        {"https://fovea.example.org", ""},  // the old default
        {"https://fovea.example.org/", ""},
        {"http://EXAMPLE.com", ""},
        {"https://docs.fovea.test:8080", ""},
        {"https://fovea.invalid/x", ""},
        {"https://fovea.example", ""},
        {"ftp://fovea-quiz.org", ""},
        {"https://", ""},
        {"https://fovea-quiz.org/", "https://fovea-quiz.org"},
        {"https://quiz.org/fovea//", "https://quiz.org/fovea"},
        {"http://myexample.org", "http://myexample.org"},  // only the reserved names are placeholders
        {"http://localhost:8000/", "http://localhost:8000"},  // a site served on this machine
        {"https://example.org.fovea-quiz.org", "https://example.org.fovea-quiz.org"},
    };
    for (const auto& c : sites) EXPECT_EQ(HostPlatform::UsableSite(c.configured), c.used) << c.configured;
}

using testing::LoopbackServer;

std::string Head(int status, const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n" + extra;
}
std::string Answer(int status, const std::string& body) {
    return Head(status, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n") + body;
}
std::string Padded(const std::string& head) { return head + std::string(80 - head.size(), '\0'); }
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct HeadFetch : testing::WorldFixture {};

TEST_F(HeadFetch, EveryKindOfAnswerGivesTheHeadOrNothing) {
    const std::string page = "<!DOCTYPE html><html><head><title>Fovea credits</title></head><body>" + std::string(5000, 'p');
    const std::string huge(3 << 20, 'h');  // beyond what is ever read
    std::string chunked = Head(200, "Transfer-Encoding: chunked\r\n\r\n") + "5\r\n<html\r\n3\r\n>ok\r\n0\r\n\r\n";
    struct Case {
        const char* what;
        LoopbackServer::Script script;
        std::string expect;
    };
    const std::vector<Case> cases = {
        {"200 with a long page", {{Answer(200, page)}}, page.substr(0, 80)},
        {"200 with a body of megabytes", {{Answer(200, huge)}}, huge.substr(0, 80)},
        {"200 chunked", {{chunked}}, Padded("<html>ok")},
        {"201", {{Answer(201, "made")}}, Padded("made")},
        {"298, the last that counts", {{Answer(298, "<html>abcd")}}, Padded("<html>abcd")},
        {"299", {{Answer(299, page)}}, ""},
        {"404", {{Answer(404, "<html>abcd")}}, ""},
        {"200 with an empty body", {{Answer(200, "")}}, std::string(80, '\0')},
        {"204 without a body", {{Head(204, "\r\n")}}, std::string(80, '\0')},
        {"301 without a place to go", {{Answer(301, "moved")}}, ""},
        {"500", {{Answer(500, "<html>server error</html>")}}, ""},
        {"503", {{Answer(503, "later")}}, ""},
        {"a status beyond 599", {{Answer(999, "odd")}}, ""},
        {"a body that trickles in", {{Head(200, "Content-Length: 12\r\n\r\n")}, {"<htm", 300ms}, {"l>sl", 300ms}, {"ow..", 300ms}},
         Padded("<html>slow..")},
        {"headers that trickle in", {{"HTTP/1.1 200 OK\r\n", 0ms}, {"Content-Length: 2\r\n", 400ms}, {"\r\nok", 400ms}},
         Padded("ok")},
        {"a body cut short", {{Head(200, "Content-Length: 500\r\n\r\n") + "only this"}}, ""},
        {"the connection closed without a word", {}, ""},
        {"not HTTP at all", {{"SSH-2.0-OpenSSH_9.2\r\n"}}, ""},
        // Each malformed piece becomes one U+FFFD; the head still counts 80 units.
        {"bytes that are not UTF-8", {{Answer(200, "ok\xC3\x28\x80\xFF!")}},
         "ok\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD!" + std::string(80 - 7, '\0')},
        {"a NUL in the body", {{Answer(200, std::string("a\0b", 3))}}, Padded(std::string("a\0b", 3))},
        // The head is 80 UTF-16 code units: 80 two-byte characters are 160 bytes...
        {"two-byte characters", {{Answer(200, Repeat("\xC3\xA9", 90))}}, Repeat("\xC3\xA9", 80)},
        // ...a character beyond the first plane takes two units...
        {"a character beyond the first plane", {{Answer(200, "\xF0\x9F\x91\x81" "ab")}},
         "\xF0\x9F\x91\x81" "ab" + std::string(76, '\0')},
        // ...a byte-order mark picks the decoding, and a UTF-8 one is not part of the text.
        {"UTF-16 little-endian with its mark", {{Answer(200, std::string("\xFF\xFEH\0i\0", 6))}}, Padded("Hi")},
        {"UTF-8 with its mark", {{Answer(200, "\xEF\xBB\xBFok")}}, Padded("ok")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server({{"/head", c.script}});
        NetworkCheck check;
        const auto start = std::chrono::steady_clock::now();
        const std::string got = check.GetHtmlFromUrl(server.Url("/head"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(HeadFetch, RedirectsAreFollowedOnlyToWebAddressesAndNotForever) {
    LoopbackServer server({
        {"/moved", {{Head(302, "Location: /page\r\nContent-Length: 0\r\n\r\n")}}},
        {"/page", {{Answer(200, "<html>arrived")}}},
        {"/loop", {{Head(301, "Location: /loop\r\nContent-Length: 0\r\n\r\n")}}},
        {"/to-file", {{Head(302, "Location: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n")}}},
        {"/to-gopher", {{Head(302, "Location: gopher://127.0.0.1/\r\nContent-Length: 0\r\n\r\n")}}},
    });
    NetworkCheck check;
    EXPECT_EQ(check.GetHtmlFromUrl(server.Url("/moved")), Padded("<html>arrived"));
    EXPECT_EQ(check.GetHtmlFromUrl(server.Url("/loop")), "") << "a loop ends";
    EXPECT_EQ(check.GetHtmlFromUrl(server.Url("/to-file")), "") << "no local file through a redirect";
    EXPECT_EQ(check.GetHtmlFromUrl(server.Url("/to-gopher")), "");
    EXPECT_LE(server.Connections(), 2 + 6 + 1 + 1) << "the loop gives up after a few hops";
}

TEST_F(HeadFetch, OnlyWebAddressesMakeARequest) {
    const std::string bads[] = {"http://127.0.0.1/\r\nHost: evil", "http://127.0.0.1/ a", std::string("http://127.0.0.1/\0", 18),
                                "javascript:alert(1)", "HTTP://127.0.0.1/", "", "file:///etc/hostname", "ftp://127.0.0.1/"};
    for (const auto& bad : bads) {
        SCOPED_TRACE(bad);
        NetworkCheck check;
        EXPECT_THROW(check.GetHtmlFromUrl(bad), std::invalid_argument);
    }
    // A request that is made but never answered is an empty result, not an error.
    NetworkCheck check;
    EXPECT_EQ(check.GetHtmlFromUrl("http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort()) + "/"), "");
}

}  // namespace
}  // namespace fovea
