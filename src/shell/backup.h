#pragma once

#include <cstdint>
#include <string>

namespace fovea {

class Prefs;

// The progress file: the levels, the favourites, the review deck, the answer history and the
// settings, as one JSON object with a format name and version. The same file on the desktop
// and in the browser.
namespace backup {

constexpr const char* kFormat = "fovea-progress";
constexpr int kVersion = 1;
constexpr size_t kMaxFileBytes = 16 << 20;  // far past any real history; more is not ours

// "fovea-progress-2026-12-25.json", by the UTC date of `now`.
std::string FileName(int64_t now);

// The file's text for what `prefs` holds now.
std::string Export(Prefs& prefs, int64_t now);

struct Result {
    bool ok = false;
    std::string message;  // one sentence for the user, success or the first fault found
};

// Checks the whole text first (format and version, every key known to the bank, every value in
// range) and changes nothing if any part is wrong. A valid file replaces the progress in one
// write: levels, favourites, deck, history and the settings it names; other entries stay.
Result Import(const std::string& text, Prefs& prefs);

// Reads a file the user gave (the command line, a drop on the window), refusing what cannot be a
// progress file by its size or kind. False with `error` set in words for the user.
bool ReadUserFile(const std::string& path, std::string& text, std::string& error);

}  // namespace backup
}  // namespace fovea
