// Junk to the automation driver: every line gets one JSON reply, refusals say why, and the app
// behind the driver stays consistent. (The short junk lines of tests/host/automation_test.cpp
// are not repeated here.)

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "host/app_host.h"
#include "host/automation.h"
#include "support/quiet_app.h"
#include "host/monkey.h"
#include "platform/log.h"
#include "reliability/support.h"

namespace fovea {
namespace {

using nlohmann::json;

// Feeds bad, mutated and oversized lines to the automation driver and checks its replies, first in
// this process and then over the pipes of a real one. The fixture takes its host and driver from
// QuietApp, and they live for a whole test, so each line meets the app as the line before left it.
// Ask sends one line through Handle and checks the form of the reply; the test that uses Run
// covers how lines are split. Separate tests cover the log's limit, long time advances compared
// with single frames, and how the process ends on signals.
struct DriverJunk : ::testing::Test, testing::QuietApp {
    DriverJunk() : QuietApp(11) {}
    // The reply, checked for the shape every reply has.
    json Ask(const std::string& line) {
        bool quit = false;
        std::string reply = driver->Handle(line, quit);
        EXPECT_EQ(reply.find('\n'), std::string::npos) << "one line";
        // Parsing without exceptions turns a malformed reply into a value that is not an object,
        // so the check below fails with the reply's text where a throw would end the test.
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
    // Strings with a NUL inside are built with an explicit length, since a plain literal would end
    // at the NUL: {"cmd":"tree" is 13 bytes, and the NUL and the brace make 15. The refused
    // advances lie just outside the range, as -0.0001 and 3600.5, or are not usable numbers: 1e400
    // is too large for a double, and NaN is not JSON.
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
        // The default is true, so a reply without the field counts as accepted and fails here.
        EXPECT_EQ(reply.value("ok", true), false);
    }
    // One valid command after the whole list shows that none of the lines left the driver stuck.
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
    // A fixed seed gives the same lines on each run of a build, so the line number in a failure
    // can be reached again.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1, and n must not be 0. That is why the mutations below test for an empty
    // string or ask for size() + 1.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto mutate = [&](std::string s) {
        // Cases 0 to 7 change the line and 8 falls to the default.
        switch (rng() % 9) {
            case 0:  // flip a byte
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
                break;
            case 1:  // insert a byte
                // With size() + 1 the end of the string is a possible place too, which also makes
                // this work on an empty string.
                s.insert(s.begin() + static_cast<long>(pick(s.size() + 1)), static_cast<char>(rng()));
                break;
            case 2:  // cut a range
                if (!s.empty()) {
                    size_t a = pick(s.size());
                    // The length can reach the end of the string but not pass it: with 10 bytes
                    // and a at 7, between 0 and 3 bytes go.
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
                // The start offset is at most 9, and the shortest command in the corpus has 13
                // characters, so substr is never asked to begin past the end.
                s = s.substr(0, pick(s.size() + 1)) + corpus[pick(corpus.size())].substr(pick(10));
                break;
            case 5: {  // an extreme number
                const char* numbers[] = {"-1", "0", "1e308", "-1e308", "1e-320", "9007199254740993", "0.0166", "2"};
                auto at = s.find_first_of("0123456789");
                // One digit is replaced, wherever the first one stands. In "seconds":0.5 the 0
                // goes, so 2 makes 2.5, -1 makes -1.5, which is out of range, and 1e308 makes
                // 1e308.5, which is no longer JSON. In a tap it is the target's name that changes.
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
        // A line gets 0, 1 or 2 mutations, so about a third go in unchanged.
        for (int m = static_cast<int>(rng() % 3); m > 0; --m) line = mutate(line);
        json parsed = json::parse(line, nullptr, false);
        // A line that is no longer an object or has lost its cmd is not held back here; it goes to
        // the driver like the rest.
        if (parsed.is_object() && parsed.value("cmd", json()) == "advance") {
            auto s = parsed.find("seconds");
            // Lines with more than 4 seconds are dropped, not sent, and are not counted as
            // answered. Negative values pass and test the refusal.
            if (s != parsed.end() && s->is_number() && s->get<double>() > 4) continue;  // keep the run short
        }
        // Ask throws away the quit flag that Handle fills in, so a line that has become a quit is
        // left out.
        if (parsed.is_object() && parsed.value("cmd", json()) == "quit") continue;
        json reply = Ask(line);
        // Stops at the first bad reply, so the report names the line that caused it and not the
        // thousands after it.
        if (HasFailure()) {
            ADD_FAILURE() << "line " << i << ": " << line.substr(0, 200);
            return;
        }
        ++answered;
        refused += reply["ok"] == false;
        // The invariants are checked at the round hundreds that were answered, so a reported line
        // may come up to a hundred or more after the one that did the harm.
        if (i % 100 == 0) {
            auto broken = CheckInvariants(*host);
            ASSERT_FALSE(broken.has_value()) << *broken << " after line " << i << ": " << line;
        }
    }
    RecordProperty("answered", answered);
    RecordProperty("refused", refused);
    // These two limits keep the run from passing without testing much. With 15000 answered and
    // 14500 refused, only 500 commands would have moved the app, and the second check would fail.
    EXPECT_GT(refused, 1000) << "the fuzz reaches the refusals";
    EXPECT_GT(answered - refused, 1000) << "and moves the app";
    EXPECT_EQ(Ask(R"({"cmd":"prefs"})")["ok"], true);
}

// A refusal names what was wrong in the line, not just that something was.
TEST_F(DriverJunk, EachRefusalSaysWhatWasWrong) {
    // The positions count from 1. The cut-off {"cmd":"tree" has 13 characters, so the parser
    // misses the brace at column 14; after the closed command of 14 bytes the NUL is byte 15; and
    // in the last case Bas ends at byte 26, which puts the NUL at 27. The lines are std::string,
    // not char pointers, so that these NULs survive.
    const struct {
        std::string line;
        const char* says;
    } cases[] = {
        {R"({"cmd":"advance","seconds":4000})", "seconds out of range: 4000"},
        {R"({"cmd":"advance","seconds":-1})", "seconds out of range: -1"},
        {R"({"cmd":"advance","seconds":"1"})", "seconds must be a number, not a string"},
        {R"({"cmd":"advance"})", "missing field: seconds"},
        {R"({"cmd":"tap","target":"Basics","force":true})", "unknown field for tap: force"},
        {R"({"cmd":"tree","depth":2})", "unknown field for tree: depth"},
        {R"({"cmd":"tap","target":7})", "target must be a string, not a number"},
        {R"({"cmd":1})", "cmd must be a string, not a number"},
        {R"([{"cmd":"tree"}])", "not a JSON object but an array"},
        {R"({"cmd":"tree")", "not JSON: parse error at line 1, column 14"},
        {std::string("{\"cmd\":\"tree\"}\0", 15), "NUL byte at byte 15"},
        {std::string("{\"cmd\":\"get\",\"target\":\"Bas\0ics\"}", 32), "NUL byte at byte 27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        json reply = Ask(c.line);
        EXPECT_EQ(reply.value("ok", true), false);
        EXPECT_NE(reply.value("error", std::string()).find(c.says), std::string::npos) << reply.dump() << " for " << c.says;
    }
}

// Lines as the driver reads them from its input: one reply each, a huge line refused whole
// without being kept, a last line without its newline still run.
TEST_F(DriverJunk, LinesAreReadWithinTheirLimit) {
    // In the first case the name alone fills the limit, so the command around it takes the line
    // over. The CR LF input has four lines, of which two are blank, and so two replies. In the
    // last one the command is 15 bytes long and the NUL is byte 16.
    const struct {
        const char* what;
        std::string input;
        std::vector<std::string> replies;  // part of each reply, in order
    } cases[] = {
        {"a line over the limit, then a good one",
         "{\"cmd\":\"get\",\"target\":\"" + std::string(AutomationDriver::kMaxLineBytes, 'a') + "\"}\n{\"cmd\":\"prefs\"}\n",
         {"line longer than 1048576 bytes", "\"ok\":true"}},
        {"a last line without its newline", "{\"cmd\":\"prefs\"}\n{\"cmd\":\"log\"}", {"\"prefs\"", "\"lines\""}},
        {"CR LF line ends and blank lines", "{\"cmd\":\"prefs\"}\r\n\r\n\n{\"cmd\":\"prefs\"}\r\n",
         {"\"ok\":true", "\"ok\":true"}},
        {"a NUL inside a line", std::string("{\"cmd\":\"prefs\"}\0\n", 17), {"NUL byte at byte 16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.input);
        std::ostringstream out;
        driver->Run(in, out);
        auto lines = reliability::ProcessResult::Lines(out.str());
        // The count is checked first, as the loop reads both lists by the same index. It also
        // shows that a line over the limit is not answered piece by piece.
        ASSERT_EQ(lines.size(), c.replies.size()) << out.str().substr(0, 300);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.replies[i]), std::string::npos) << lines[i].substr(0, 300);
    }
}

// The log a window app keeps for a driver that never asks stays bounded; the driver is told
// how much went.
TEST(DriverLog, TheKeptLogIsARing) {
    Log log;
    log.echoToStderr = false;
    // Three times the limit is written, so two thirds of the lines must have been pushed out by
    // the end.
    for (int i = 0; i < 3 * static_cast<int>(Log::kKeptLines); ++i) log.Info("line " + std::to_string(i));
    EXPECT_EQ(log.Lines().size(), Log::kKeptLines);
    EXPECT_EQ(log.Lines().back().text, "line " + std::to_string(3 * Log::kKeptLines - 1));
    auto taken = log.TakeNew();
    // The kept lines come with one extra in front that says how many were lost: 3 times the limit
    // written less 1 times the limit kept leaves 2 times the limit.
    ASSERT_EQ(taken.size(), Log::kKeptLines + 1);
    EXPECT_EQ(taken.front().text, std::to_string(2 * Log::kKeptLines) + " earlier lines were not kept");
    log.Error("after");
    // A second call returns what was logged since the first, and the notice about lost lines is
    // not repeated.
    taken = log.TakeNew();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].text, "after");
}

// Counts the frames the world runs.
struct FrameCounter : Behaviour {
    void OnFrame(float) override { ++frames; }
    long frames = 0;
};

// A long advance takes one frame per stretch between due steps, and ends where frame after
// frame would have.
TEST(DriverAdvance, AnHourTakesFramesForWhatComesDueNotForEverySixtiethOfASecond) {
    testing::QuietApp jumped(21);
    auto& counter = jumped.host->GetWorld().Root().CreateChild("frameCounter").Add<FrameCounter>();
    // A frame of no length runs before the baseline is read, so the counter's own start is not
    // part of the measured hour.
    jumped.host->Frame(0);  // the counter starts
    const long before = counter.frames;
    bool quit = false;
    auto ask = [&](testing::QuietApp& app, const std::string& line) {
        json reply = json::parse(app.driver->Handle(line, quit));
        EXPECT_EQ(reply["ok"], true) << line << ": " << reply.dump();
        return reply;
    };
    ask(jumped, R"({"cmd":"advance","seconds":3600})");
    // At sixty frames a second the hour would take 216000 frames, so a bound of 100 leaves no room
    // for stepping through it.
    EXPECT_LT(counter.frames - before, 100) << "frames for an hour with the splash the one step due";

    // The same ends as frame after frame: past the splash, a box opened, a favourite's notice.
    testing::QuietApp stepped(21), quick(21);
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::string a = ask(quick, R"({"cmd":"tree"})").dump(), b = ask(stepped, R"({"cmd":"tree"})").dump();
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        // When one dump is the beginning of the other, the scan stops at the end of the shorter
        // one, and it takes the sizes to tell them apart.
        EXPECT_EQ(a.size(), b.size());
        // The message shows up to 200 characters before the first difference and as many after it,
        // since a whole tree would be too long to read.
        EXPECT_EQ(at, a.size()) << "first difference: " << a.substr(at > 200 ? at - 200 : 0, 400) << "\n vs "
                                << b.substr(at > 200 ? at - 200 : 0, 400);
    };
    auto frames = [&](double seconds) {
        // Adding 0.5 rounds to the nearest frame, where a plain cast would lose one if the product
        // came out just below a whole number. For 60 seconds this gives 3600 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) stepped.host->Frame(1.0f / 60);
    };
    ask(quick, R"({"cmd":"advance","seconds":60})");
    frames(60);
    same("a minute");
    ask(quick, R"({"cmd":"tap","target":"Basics/LessonButton"})");
    ask(stepped, R"({"cmd":"tap","target":"Basics/LessonButton"})");
    ask(quick, R"({"cmd":"advance","seconds":30})");
    frames(30);
    same("a box opened");
}

// SIGHUP, SIGINT, SIGPIPE and SIGTERM end the app as quitting does: the exit status is 128 +
// the signal and the store is closed in order (its journal folded in and gone).
TEST(DriverProcess, StopSignalsEndTheAppInOrder) {
    const std::string fovea = reliability::FoveaBinary();
    if (fovea.empty()) GTEST_SKIP() << "FOVEA_BINARY is not set";
    // The expected status is 128 plus the signal's number, so SIGHUP with 1 gives 129 and SIGTERM
    // with 15 gives 143. The last case expects 141 without a signal being sent, because writing to
    // a pipe that has no reader raises SIGPIPE.
    const struct {
        const char* what;
        int signal;        // sent; 0: the reader of the replies goes away instead
        int status;
    } cases[] = {
        {"SIGHUP", SIGHUP, 129}, {"SIGINT", SIGINT, 130}, {"SIGPIPE", SIGPIPE, 141},
        {"SIGTERM", SIGTERM, 143}, {"the replies' reader goes away", 0, 141},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reliability::TempDir dir;
        const std::string prefs = dir / "prefs.sqlite3";
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            // The child must not keep the parent's ends of the pipes. With its own copy of out[0]
            // open, the pipe would still have a reader after the parent closed its end, and the
            // last case would never raise SIGPIPE.
            for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
            // An ignored signal stays ignored through fork and exec, and the parent ignores
            // SIGPIPE from the first case on. Without this reset, the later children would inherit
            // that.
            signal(SIGPIPE, SIG_DFL);
            execl(fovea.c_str(), fovea.c_str(), "--automation", "--prefs", prefs.c_str(), nullptr);
            // Reached when the program could not be started. The status 127 is none of those
            // expected, and _exit leaves without running the test program's own exit handlers.
            _exit(127);
        }
        close(in[0]);
        // If the parent kept this end open, readLine would wait for ever on an app that had died,
        // because the pipe would never report its end.
        close(out[1]);
        // A write to an app that is gone then fails with an error, which send returns as false,
        // and does not kill the test program.
        signal(SIGPIPE, SIG_IGN);
        auto send = [&](const std::string& line) { return write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()); };
        auto readLine = [&] {
            std::string got;
            // Reads a byte at a time so that nothing after the newline is taken from the next
            // reply. At the end of the pipe it returns what it has, and the check on the reply
            // then fails.
            char ch;
            while (read(out[0], &ch, 1) == 1 && ch != '\n') got += ch;
            return got;
        };
        // Waiting for the reply makes sure that the app is up and answering before a signal is
        // sent to it.
        ASSERT_TRUE(send("{\"cmd\":\"advance\",\"seconds\":3.1}\n"));
        EXPECT_NE(readLine().find("\"ok\":true"), std::string::npos);
        ASSERT_TRUE(send("{\"cmd\":\"tap\",\"target\":\"Basics/LessonButton\"}\n"));
        EXPECT_NE(readLine().find("\"ok\":true"), std::string::npos);
        if (c.signal) {
            kill(pid, c.signal);
        } else {
            close(out[0]);
            // Marks the end as closed, so that the clean-up below does not close the same
            // descriptor twice.
            out[0] = -1;
            send("{\"cmd\":\"prefs\"}\n");
        }
        int status = 0;
        pid_t done = 0;
        // waitpid returns 0 while the child still runs, so this asks up to 200 times, 50 ms apart,
        // which makes 10 s.
        for (int i = 0; i < 200 && (done = waitpid(pid, &status, WNOHANG)) == 0; ++i) usleep(50000);
        if (done == 0) {
            // A child that hangs is killed and waited for, so that it does not outlive the test or
            // hold up the next case.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "did not end within 10 s";
        }
        // The app's input is kept open until it has ended. Closed any earlier, the end of input
        // could be what stopped the app, and the signal would not have been tested.
        close(in[1]);
        if (out[0] >= 0) close(out[0]);
        // A process killed by the signal itself has not exited in this sense, even though a shell
        // would report the same number for it.
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself (" << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
        EXPECT_TRUE(reliability::fs::exists(prefs));
        EXPECT_FALSE(reliability::fs::exists(prefs + "-wal")) << "the store was closed in order";
    }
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
        // Counts along with the lines, so the expected number of replies keeps up when a line is
        // added here.
        ++expected;
    };
    add(R"({"cmd":"advance","seconds":3.1})");
    add(std::string("{\"cmd\":\"tree\"\0}", 15));
    add("{\"cmd\":\"prefs\"}\r");
    add("\xff\xfe\xfd");
    // This is 4194304 bytes, four times the driver's limit for a line.
    add(std::string(4 << 20, '{'));
    input += "\n\n";  // blank lines: no reply
    add(R"({"cmd":"tap","target":"Basics/LessonButton"})");
    input += R"({"cmd":"prefs"})";  // no newline at the end
    ++expected;
    auto r = reliability::RunProgram({fovea, "--automation", "--prefs", ":memory:"}, input);
    // The input simply ends without a quit, and that must count as a normal end.
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 500);
    auto lines = r.OutLines();
    // The loop reads okExpected by the index of the reply, so a wrong number of replies has to
    // stop the test here.
    ASSERT_EQ(static_cast<int>(lines.size()), expected);
    // In the order of the lines above: the line with the NUL, the bytes that are not UTF-8 and the
    // huge line are refused, while the one ending in a carriage return is accepted. The tap near
    // the end works because the refused lines did not disturb the app.
    const bool okExpected[] = {true, false, true, false, false, true, true};
    for (size_t i = 0; i < lines.size(); ++i) {
        json j = json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(j.is_object()) << lines[i].substr(0, 200);
        EXPECT_EQ(j["ok"], okExpected[i]) << i << ": " << lines[i].substr(0, 200);
    }
}

}  // namespace
}  // namespace fovea
