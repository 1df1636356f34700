#include "platform/log.h"

#include <cstdio>

namespace fovea {

void Log::Write(LogLevel level, const std::string& text) {
    lines.push_back({level, text});
    // Keep memory bounded in very long sessions (monkey runs): drop lines already handed out.
    if (lines.size() > 20000 && taken > 10000) {
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(taken));
        taken = 0;
    }
    if (echoToStderr) {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", text.c_str());
    }
}

std::vector<LogLine> Log::TakeNew() {
    std::vector<LogLine> out(lines.begin() + static_cast<long>(taken), lines.end());
    taken = lines.size();
    return out;
}

bool Log::Contains(const std::string& text) const { return Count(text) > 0; }

size_t Log::Count(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.text == text;
    return n;
}

void Log::Clear() {
    lines.clear();
    taken = 0;
}

}  // namespace fovea
