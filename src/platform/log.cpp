/*
 * Keeps a bounded queue of lines and echoes the more severe ones to stderr. Write appends at the
 * back and drops the oldest line past the limit, while TakeNew hands out what lies beyond `taken`.
 * Both counters describe the queue, so they must change whenever lines leave it.
 */
#include "platform/log.h"

#include <cstdio>

namespace fovea {

void Log::Write(LogLevel level, const std::string& text) {
    lines.push_back({level, text});
    if (lines.size() > kKeptLines) {
        lines.pop_front();
        // A removed line that was already handed out shifts the index down with the queue; one
        // never handed out counts as dropped.
        if (taken > 0)
            --taken;
        else
            ++dropped;
    }
    if (echoToStderr && level >= echoFrom) {
        // One line on stderr per call, whatever the text holds; the stored text stays exact.
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, Printable(text).c_str());
    }
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative and pass through unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<LogLine> Log::TakeNew() {
    std::vector<LogLine> out;
    if (dropped > 0) out.push_back({LogLevel::Warning, std::to_string(dropped) + " earlier lines were not kept"});
    out.insert(out.end(), lines.begin() + static_cast<long>(taken), lines.end());
    taken = lines.size();
    dropped = 0;
    return out;
}

bool Log::Contains(const std::string& text) const { return Count(text) > 0; }

// Matches whole lines only, not parts of them.
size_t Log::Count(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.text == text;
    return n;
}

void Log::Clear() {
    lines.clear();
    taken = 0;
    dropped = 0;
}

}  // namespace fovea
