#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fovea {

struct Options {
    std::string prefsPath;   // empty: the default location
    std::string assetsDir;   // empty: the build's assets
    std::optional<uint64_t> seed;
    bool headless = false;
    bool automation = false;
    bool checkContent = false;
    bool dumpBank = false;
    bool contentReport = false;
    bool help = false;
    bool version = false;
    bool verbose = false;      // every log line on stderr, not only warnings and errors
    bool memoryPrefs = false;  // --prefs :memory:
    std::optional<long> monkeyEvents;
    std::string exportFile;  // --export FILE: write the progress file and exit
    std::string importFile;  // --import FILE: replace the progress from it and exit
};

// Parses the command line; on a bad argument returns the message to print.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
std::string UsageText();

}  // namespace fovea
