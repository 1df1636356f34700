#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace fovea {

// In rising order. The terminal (and the browser console) shows lines from `echoFrom` up; the
// log keeps every line whatever its level.
enum class LogLevel { Debug, Info, Warning, Error };
const char* LogLevelName(LogLevel level);  // "debug", "info", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
};

// Lines of four levels, one per call, exactly the text given. The latest kKeptLines are kept so
// the automation driver and tests can read them (an app that is never asked for its log does
// not grow); those from `echoFrom` up also go to stderr (unless muted, as in unit tests). By
// default only warnings and errors reach a user's terminal.
class Log {
public:
    void Debug(const std::string& text) { Write(LogLevel::Debug, text); }
    void Info(const std::string& text) { Write(LogLevel::Info, text); }
    void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    void Error(const std::string& text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, const std::string& text);

    static constexpr size_t kKeptLines = 10000;

    const std::deque<LogLine>& Lines() const { return lines; }
    // Lines written since the previous call; when more were written than are kept, the first
    // line says how many went.
    std::vector<LogLine> TakeNew();
    bool Contains(const std::string& text) const;
    size_t Count(const std::string& text) const;
    void Clear();

    bool echoToStderr = true;
    LogLevel echoFrom = LogLevel::Warning;  // LogLevel::Debug with --verbose

private:
    std::deque<LogLine> lines;
    size_t taken = 0;    // of the kept lines, handed out by TakeNew
    size_t dropped = 0;  // lines gone before TakeNew handed them out
};

// A text from outside the app (an address, a path, a file's content) made safe for one log
// line: control characters are shown as \xNN instead of breaking the line or driving the terminal.
std::string Printable(const std::string& text);

}  // namespace fovea
