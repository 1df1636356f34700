#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace fovea {

class AppHost;
class Object;

// The automation protocol: one JSON command per line in, one JSON reply per line out.
class AutomationDriver {
public:
    explicit AutomationDriver(AppHost& host);
    // Answers one line; sets `quit` on {"cmd":"quit"}. Never throws on bad input.
    std::string Handle(const std::string& line, bool& quit);
    // One reply per line until end of input, {"cmd":"quit"}, the app quitting, a stop signal
    // (see CatchStopSignals) or a reply that cannot be written. A last line without its newline
    // is still run; a line longer than kMaxLineBytes is refused whole.
    void Run(std::istream& in, std::ostream& out);

    static constexpr size_t kMaxLineBytes = 1u << 20;

    // Finds an object by names joined with "/": each step is the first descendant with that
    // name (depth first, child order) below the previous step.
    static Object* Resolve(Object& root, const std::string& target);

    // Extra commands a front end adds (the screenshot command of the window build).
    std::function<std::string(const std::string& cmd, const void* json)> extension;

private:
    void Advance(double seconds);
    AppHost& host;
};

}  // namespace fovea
