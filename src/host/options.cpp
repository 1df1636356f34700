/*
 * Turns the command line into an Options record and supplies the help text. ParseOptions walks the
 * arguments from left to right, writes each result straight into the caller's record and stops at
 * the first bad one with the message to print. Options that carry a value pull in the argument
 * after them, and the numeric ones pass it through ParseNumber. Nothing is acted on here, so
 * contradictory flags can stand side by side in the record.
 */
#include "host/options.h"

#include "host/app_host.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <cstring>

namespace fovea {

// Adjacent literals are joined before any + is applied, so each + has a std::string on one side.
// The folder shown comes from the same function that Run() falls back to without --assets.
std::string UsageText() {
    return "Usage: fovea [options]\n"
           "Ophthalmology revision quiz.\n\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "  --prefs PATH       preferences file (default $XDG_DATA_HOME/fovea/prefs.sqlite3);\n"
           "                     ':memory:' keeps progress in memory only\n"
           "  --assets DIR       assets folder (default: " + DefaultAssetsDir() + ")\n"
           "  --seed N           fix the random sequence, for reproducible runs\n"
           "  --headless         no window and no sound device\n"
           "  --verbose          every log line on the terminal (default: warnings and errors only)\n"
           "  --automation       headless; JSON commands on stdin, one reply per line on stdout\n"
           "  --check-content    check the question content and exit (non-zero when invalid)\n"
           "  --dump-bank        print every question record of the bank as JSON lines and exit\n"
           "  --content-report   print how often each category's key is the longest option and exit\n"
           "  --monkey EVENTS    headless random-input stress run (with --seed)\n"
           "  --export FILE      write the progress (levels, favourites, review deck, answer\n"
           "                     history, settings) to FILE as JSON and exit\n"
           "  --import FILE      replace the progress with that of FILE and exit; a damaged or\n"
           "                     foreign file changes nothing\n\n"
           "Keys in the window:\n"
           "  Tab, Shift+Tab     move the focus ring to the next or previous control\n"
           "  arrow keys         move within the answers, the labels, the gaps or the pairs;\n"
           "                     the volume slider with Left and Right; elsewhere Up and Down scroll\n"
           "  Return, Space      press the focused control; without a focus Return checks or goes on\n"
           "  1, 2, 3            choose the first, second or third answer\n"
           "  Esc                close the figure viewer, a notice or the settings; else leave the level\n"
           "  + and -            zoom the figure in the viewer in and out\n"
           "  Page Up, Page Down, Home, End  scroll the lesson map\n"
           "  F11                full screen on and off\n";
}

namespace {
// Accepts s only if strtoll consumes all of it as a decimal number that fits long long: "12x"
// fails because end stops at the x. A null or empty s returns before out is written, so callers
// must test the result first.
bool ParseNumber(const char* s, long long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success; a value left by an earlier
    // call would reject a good number.
    errno = 0;
    out = std::strtoll(s, &end, 10);
    return errno == 0 && end && *end == '\0';
}
}  // namespace

// After an error, o keeps what the earlier arguments set. When an option with a value is repeated,
// the last one wins.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken whatever it looks like: in "--prefs --headless" the path becomes "--headless".
        // With nothing left it returns null, which each caller turns into its error message.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--automation") {
            o.automation = o.headless = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--content-report") {
            o.contentReport = true;
        } else if (a == "--dump-bank") {
            o.dumpBank = true;
        } else if (a == "--prefs") {
            const char* v = value("PATH");
            if (!v || !*v) return "--prefs needs a path";
            o.prefsPath = v;
            // Recomputed at each --prefs, so a file path given after ":memory:" clears the flag
            // again.
            o.memoryPrefs = o.prefsPath == ":memory:";
        } else if (a == "--assets") {
            const char* v = value("DIR");
            if (!v || !*v) return "--assets needs a folder";
            o.assetsDir = v;
        } else if (a == "--seed") {
            long long n;
            // The order of the tests matters: n is uninitialised until ParseNumber succeeds. Zero
            // is accepted.
            if (!ParseNumber(value("N"), n) || n < 0) return "--seed needs a non-negative number";
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--monkey") {
            long long n;
            if (!ParseNumber(value("EVENTS"), n) || n < 0) return "--monkey needs a number of events";
            o.monkeyEvents = static_cast<long>(n);
            o.headless = true;
        } else if (a == "--export" || a == "--import") {
            const char* v = value("FILE");
            if (!v || !*v) return a + " needs a file";
            (a == "--export" ? o.exportFile : o.importFile) = v;
        } else {
            return "unknown option: " + a;
        }
    }
    return std::nullopt;
}

}  // namespace fovea
