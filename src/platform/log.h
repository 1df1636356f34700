#pragma once

#include <string>
#include <vector>

namespace fovea {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Information and error lines, one per call, exactly the text given. Lines go to stderr
// (unless muted, as in unit tests) and are kept so the automation driver and tests can read them.
class Log {
public:
    void Info(const std::string& text) { Write(LogLevel::Info, text); }
    void Error(const std::string& text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, const std::string& text);

    const std::vector<LogLine>& Lines() const { return lines; }
    // Lines written since the previous call.
    std::vector<LogLine> TakeNew();
    bool Contains(const std::string& text) const;
    size_t Count(const std::string& text) const;
    void Clear();

    bool echoToStderr = true;

private:
    std::vector<LogLine> lines;
    size_t taken = 0;
};

// A text from outside the app (an address, a path, a file's content) made safe for one log
// line: control characters are shown as \xNN instead of breaking the line or driving the terminal.
std::string Printable(const std::string& text);

}  // namespace fovea
