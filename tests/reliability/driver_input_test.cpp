// Junk to the automation driver: every line gets one JSON reply, refusals say why, and the app
// behind the driver stays consistent. (The short junk lines of tests/host/automation_test.cpp
// are not repeated here.)

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "host/app_host.h"
#include "host/automation.h"
#include "support/quiet_app.h"
#include "host/monkey.h"
#include "reliability/support.h"

namespace fovea {
namespace {

using nlohmann::json;

struct DriverJunk : ::testing::Test, testing::QuietApp {
    DriverJunk() : QuietApp(11) {}
    // The reply, checked for the shape every reply has.
    json Ask(const std::string& line) {
        bool quit = false;
        std::string reply = driver->Handle(line, quit);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << "one line";
        json j = json::parse(reply, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.contains("ok") && j["ok"].is_boolean()) << reply.substr(0, 200);
        if (j.is_object() && j.value("ok", true) == false) {
            EXPECT_TRUE(j["error"].is_string() && !j["error"].get<std::string>().empty()) << reply.substr(0, 200);
        }
        return j;
    }
};

TEST_F(DriverJunk, LinesThatAreNotCommandsAreRefused) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string lines[] = {
        std::string(1 << 20, 'x'),
        "{\"cmd\":\"get\",\"target\":\"" + std::string(1 << 20, 'a') + "\"}",
        deep,
        "{\"cmd\":" + std::string(50000, '{'),
        std::string("{\"cmd\":\"tree\"\0}", 15),
        "{\"cmd\":\"tree\"} {\"cmd\":\"tree\"}",
        "{\"cmd\":\"tree\"} trailing",
        "null",
        "true",
        "\"tree\"",
        "123",
        "{}",
        "{\"cmd\":null}",
        "{\"cmd\":[\"tree\"]}",
        "{\"cmd\":\"TREE\"}",
        "{\"cmd\":\" tree\"}",
        "{\"cmd\":\"tap\",\"target\":[\"Basics\"]}",
        "{\"cmd\":\"tap\",\"target\":null}",
        "{\"cmd\":\"tap\",\"target\":\"Controllers\"}",
        "{\"cmd\":\"tap\",\"target\":\"/\"}",
        "{\"cmd\":\"tap\",\"target\":\"Basics/\"}",
        "{\"cmd\":\"tap\",\"target\":\"/Basics\"}",
        "{\"cmd\":\"tap\",\"target\":\"Basics/LessonButton/Nothing\"}",
        "{\"cmd\":\"tap\",\"target\":\"\\ud83d\\udc41\"}",
        "{\"cmd\":\"get\",\"target\":\"\\u0000\"}",
        "{\"cmd\":\"advance\",\"seconds\":1e400}",
        "{\"cmd\":\"advance\",\"seconds\":-0.0001}",
        "{\"cmd\":\"advance\",\"seconds\":3600.5}",
        "{\"cmd\":\"advance\",\"seconds\":true}",
        "{\"cmd\":\"advance\",\"seconds\":null}",
        "{\"cmd\":\"advance\",\"seconds\":NaN}",
        "{\"cmd\":\"advance\",\"seconds\":[1]}",
        "{\"cmd\":\"advance\"}",
        "\xEF\xBB\xBF\xFF\xFE",
        "{\"cmd\":\"tree\"",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.substr(0, 60));
        json reply = Ask(line);
        EXPECT_EQ(reply.value("ok", true), false);
    }
    EXPECT_EQ(Ask("{\"cmd\":\"prefs\"}")["ok"], true) << "the driver goes on";
    EXPECT_FALSE(CheckInvariants(*host).has_value());
}

// A long run of mutated commands, fixed by its seed. Each line gets a well-formed reply and the
// app keeps its invariants; time advances are kept short so the run stays bounded.
TEST_F(DriverJunk, FuzzedLinesNeverBreakTheDriverOrTheApp) {
    const std::vector<std::string> corpus = {
        R"({"cmd":"tree"})",
        R"({"cmd":"get","target":"PopupBoxBasics/StartButton"})",
        R"({"cmd":"tap","target":"Basics/LessonButton"})",
        R"({"cmd":"tap","target":"PopupBoxBasics/StartButton"})",
        R"({"cmd":"tap","target":"questionsCanvas/mcAnswer2"})",
        R"({"cmd":"tap","target":"questionsCanvas/CheckButton"})",
        R"({"cmd":"tap","target":"questionsCanvas/MarkFavoriteButton"})",
        R"({"cmd":"tap","target":"FillTheGapCanvas/ftgAnswer3"})",
        R"({"cmd":"tap","target":"FillTheGapCanvas/ftgGap1"})",
        R"({"cmd":"tap","target":"pairsCanvas/pair4"})",
        R"({"cmd":"tap","target":"ContinueButton"})",
        R"({"cmd":"tap","target":"XButton"})",
        R"({"cmd":"tap","target":"SettingsButton"})",
        R"({"cmd":"tap","target":"DeleteProgressButton"})",
        R"({"cmd":"tap","target":"ConfirmDeleteButton"})",
        R"({"cmd":"advance","seconds":0.5})",
        R"({"cmd":"advance","seconds":3.1})",
        R"({"cmd":"prefs"})",
        R"({"cmd":"log"})",
    };
    std::mt19937 rng(20240611);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto mutate = [&](std::string s) {
        switch (rng() % 9) {
            case 0:  // flip a byte
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
                break;
            case 1:  // insert a byte
                s.insert(s.begin() + static_cast<long>(pick(s.size() + 1)), static_cast<char>(rng()));
                break;
            case 2:  // cut a range
                if (!s.empty()) {
                    size_t a = pick(s.size());
                    s.erase(a, pick(s.size() - a + 1));
                }
                break;
            case 3:  // repeat a range
                if (!s.empty()) {
                    size_t a = pick(s.size());
                    std::string part = s.substr(a, pick(16));
                    s.insert(a, part);
                }
                break;
            case 4:  // splice two commands
                s = s.substr(0, pick(s.size() + 1)) + corpus[pick(corpus.size())].substr(pick(10));
                break;
            case 5: {  // an extreme number
                const char* numbers[] = {"-1", "0", "1e308", "-1e308", "1e-320", "9007199254740993", "0.0166", "2"};
                auto at = s.find_first_of("0123456789");
                if (at != std::string::npos) s.replace(at, 1, numbers[pick(8)]);
                break;
            }
            case 6:  // a name from elsewhere in the tree
                s = R"({"cmd":"tap","target":")" +
                    std::string(corpus[pick(corpus.size())]).substr(0, pick(20)) + "\"}";
                break;
            case 7: {  // random bytes
                s.clear();
                for (size_t n = pick(40); n > 0; --n) s.push_back(static_cast<char>(rng()));
                break;
            }
            default:  // unchanged: the valid commands move the app along
                break;
        }
        return s;
    };
    int refused = 0, answered = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string line = corpus[pick(corpus.size())];
        for (int m = static_cast<int>(rng() % 3); m > 0; --m) line = mutate(line);
        json parsed = json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.value("cmd", json()) == "advance") {
            auto s = parsed.find("seconds");
            if (s != parsed.end() && s->is_number() && s->get<double>() > 4) continue;  // keep the run short
        }
        if (parsed.is_object() && parsed.value("cmd", json()) == "quit") continue;
        json reply = Ask(line);
        if (HasFailure()) {
            ADD_FAILURE() << "line " << i << ": " << line.substr(0, 200);
            return;
        }
        ++answered;
        refused += reply["ok"] == false;
        if (i % 100 == 0) {
            auto broken = CheckInvariants(*host);
            ASSERT_FALSE(broken.has_value()) << *broken << " after line " << i << ": " << line;
        }
    }
    RecordProperty("answered", answered);
    RecordProperty("refused", refused);
    EXPECT_GT(refused, 1000) << "the fuzz reaches the refusals";
    EXPECT_GT(answered - refused, 1000) << "and moves the app";
    EXPECT_EQ(Ask(R"({"cmd":"prefs"})")["ok"], true);
}

// The process itself: lines with NUL bytes, carriage returns, bytes that are not UTF-8, a huge
// line and a last line without its newline each get exactly one reply; blank lines none.
TEST(DriverProcess, EveryLineOfJunkOnStdinGetsOneReply) {
    const std::string fovea = reliability::FoveaBinary();
    if (fovea.empty()) GTEST_SKIP() << "FOVEA_BINARY is not set";
    std::string input;
    int expected = 0;
    auto add = [&](const std::string& line) {
        input += line + "\n";
        ++expected;
    };
    add(R"({"cmd":"advance","seconds":3.1})");
    add(std::string("{\"cmd\":\"tree\"\0}", 15));
    add("{\"cmd\":\"prefs\"}\r");
    add("\xff\xfe\xfd");
    add(std::string(4 << 20, '{'));
    input += "\n\n";  // blank lines: no reply
    add(R"({"cmd":"tap","target":"Basics/LessonButton"})");
    input += R"({"cmd":"prefs"})";  // no newline at the end
    ++expected;
    auto r = reliability::RunProgram({fovea, "--automation", "--prefs", ":memory:"}, input);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 500);
    auto lines = r.OutLines();
    ASSERT_EQ(static_cast<int>(lines.size()), expected);
    const bool okExpected[] = {true, false, true, false, false, true, true};
    for (size_t i = 0; i < lines.size(); ++i) {
        json j = json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(j.is_object()) << lines[i].substr(0, 200);
        EXPECT_EQ(j["ok"], okExpected[i]) << i << ": " << lines[i].substr(0, 200);
    }
}

}  // namespace
}  // namespace fovea
