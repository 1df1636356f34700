/*
 * Turns lines of JSON into actions on the running app and answers them with lines of JSON. Run
 * cuts the input into lines, Handle parses one, checks its fields and carries the command out
 * against the host's world, and Describe, Error and Dump shape the reply. Failures inside a
 * command are thrown or returned as an error reply, so bad input does not end the loop. A tap runs
 * no frames here: the caller sends an advance afterwards to let time pass, and Advance picks the
 * frame lengths.
 */
#include "host/automation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "host/app_host.h"
#include "host/run.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "shell/backup_controls.h"
#include "shell/network_check.h"

namespace fovea {

using nlohmann::json;

namespace {

// Absent parts are written as null, so a reader can tell an object without a Button (interactable
// null) from one whose button is off (false). The exceptions are focused, present only on the
// focused object, and children, present only when asked for. A null `focused` marks nothing.
json Describe(Object& o, bool withChildren, const Object* focused) {
    json j;
    j["name"] = o.name;
    j["tag"] = o.tag;
    j["shown"] = o.IsShown();
    j["visible"] = o.IsVisible();
    // The object's own Text is asked before TextOf; null means neither gave one, while an empty
    // string is a Text holding nothing.
    if (Text* t = o.Get<Text>())
        j["text"] = t->Get();
    else if (Text* inner = TextOf(o))
        j["text"] = inner->Get();
    else
        j["text"] = nullptr;
    Image* img = o.Get<Image>();
    // An Image with no picture set reads the same as no Image at all.
    j["image"] = img && img->Get() ? json(img->Get()->path) : json(nullptr);
    Button* b = o.Get<Button>();
    j["interactable"] = b ? json(b->IsInteractable()) : json(nullptr);
    if (auto* pb = o.Get<ProgressBar>())
        j["value"] = pb->Value();
    else if (auto* s = o.Get<Slider>())
        j["value"] = s->Value();
    else
        j["value"] = nullptr;
    if (&o == focused) j["focused"] = true;
    Rect r = o.WorldRect();
    j["rect"] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
    if (withChildren) {
        json kids = json::array();
        for (auto& c : o.Children()) kids.push_back(Describe(*c, true, focused));
        j["children"] = std::move(kids);
    }
    return j;
}

// Texts may hold bytes that are not UTF-8 (damaged content); replace them rather than fail.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Goes through Dump because messages quote the caller's own text, which may hold bytes that strict
// dumping would throw on.
std::string Error(const std::string& message) { return Dump(json{{"ok", false}, {"error", message}}); }

}  // namespace

// Only a reference is kept, so the host must outlive the driver.
AutomationDriver::AutomationDriver(AppHost& h) : host(h) {}

// For "Menu/Start" this takes the first Menu below the root, then the first Start below that one.
// It does not go back: if a second Menu holds the Start, the result is still null.
Object* AutomationDriver::Resolve(Object& root, const std::string& target) {
    if (target.empty()) return nullptr;
    Object* at = &root;
    size_t start = 0;
    // The bound is <= so that a trailing slash is noticed: after "Menu/" start equals the size,
    // the loop runs once more, and the empty step gives null. Leading and doubled slashes fail the
    // same way.
    while (start <= target.size()) {
        size_t slash = target.find('/', start);
        std::string step = target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (step.empty()) return nullptr;
        at = at->FindDescendant(step);
        if (!at) return nullptr;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

namespace {

// The names carry their article to fit sentences such as "cmd must be a string, not a number". The
// default covers the integer, unsigned and floating kinds.
const char* TypeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::discarded: return "nothing";
        default: return "a number";
    }
}

// The parser's own account of what was wrong, without its error-class prefix.
std::string ParseProblem(const json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at ..." becomes "parse error at ..."; a text
    // without that prefix passes unchanged.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    return what;
}

// The fields each built-in command takes besides "cmd"; a front end's commands check their own.
const std::map<std::string, std::set<std::string>>& Fields() {
    // An empty set means the command takes nothing besides cmd, not that its fields go unchecked.
    static const std::map<std::string, std::set<std::string>> fields = {
        {"tree", {}},    {"get", {"target"}}, {"tap", {"target"}},       {"advance", {"seconds"}},
        {"prefs", {}},   {"log", {}},         {"quit", {}},              {"checkconnection", {}},
        {"gethtml", {"url"}}, {"clock", {"days"}}, {"deck", {}}, {"history", {}},
        {"export", {}}, {"import", {"path"}},
    };
    return fields;
}

}  // namespace

// Checks run from the outside in: raw bytes, syntax, object, cmd, field names, then the command's
// own values. `quit` is set but never cleared here, so the caller must start it at false.
std::string AutomationDriver::Handle(const std::string& line, bool& quit) {
    // The reported position counts from 1.
    if (auto nul = line.find('\0'); nul != std::string::npos)
        return Error("the line holds a NUL byte at byte " + std::to_string(nul + 1));
    json cmd;
    // Parsing has a try of its own so that a syntax error is reported as "not JSON" and not as a
    // failed command.
    try {
        cmd = json::parse(line);
    } catch (const json::exception& e) {
        return Error("not JSON: " + ParseProblem(e));
    }
    if (!cmd.is_object()) return Error(std::string("not a JSON object but ") + TypeName(cmd));
    auto c = cmd.find("cmd");
    if (c == cmd.end()) return Error("missing field: cmd");
    if (!c->is_string()) return Error(std::string("cmd must be a string, not ") + TypeName(*c));
    const std::string name = c->get<std::string>();
    // Refusing unknown fields makes a slip visible: {"cmd":"advance","second":5} is answered with
    // "unknown field for advance: second". Whether a required field is there is left to the
    // command itself.
    if (auto known = Fields().find(name); known != Fields().end())
        for (auto it = cmd.begin(); it != cmd.end(); ++it)
            if (it.key() != "cmd" && !known->second.count(it.key()))
                return Error("unknown field for " + name + ": " + it.key());
    World& world = host.GetWorld();
    try {
        // Throws instead of returning null, so the commands use the result unchecked; the
        // invalid_argument handler below turns the message into the reply.
        auto target = [&]() -> Object* {
            auto t = cmd.find("target");
            if (t == cmd.end()) throw std::invalid_argument("missing field: target");
            if (!t->is_string()) throw std::invalid_argument(std::string("target must be a string, not ") + TypeName(*t));
            Object* o = Resolve(world.Root(), t->get<std::string>());
            if (!o) throw std::invalid_argument("unknown target: " + t->get<std::string>());
            return o;
        };
        if (name == "tree") return Dump(json{{"ok", true}, {"tree", Describe(world.Root(), true, FocusedObject(world))}});
        if (name == "get") return Dump(json{{"ok", true}, {"object", Describe(*target(), false, FocusedObject(world))}});
        if (name == "tap") {
            Object* o = target();
            const std::string tapped = o->name;  // the tap may destroy it
            TapResult r = world.Tap(*o);
            // Runs even when the tap was refused. From here on `o` may be gone, so only the copied
            // name is used.
            world.ApplyPendingChanges();
            if (r != TapResult::Done) return Error("cannot tap " + tapped + ": " + TapResultText(r));
            return Dump(json{{"ok", true}});
        }
        if (name == "advance") {
            auto s = cmd.find("seconds");
            if (s == cmd.end()) return Error("missing field: seconds");
            if (!s->is_number()) return Error(std::string("seconds must be a number, not ") + TypeName(*s));
            double seconds = s->get<double>();
            // Zero is accepted and runs no frame; the upper bound, one hour, limits the work a
            // single line can ask for.
            if (!std::isfinite(seconds) || seconds < 0 || seconds > 3600)
                return Error("seconds out of range: " + s->dump() + " (it must lie in 0..3600)");
            Advance(seconds);
            return Dump(json{{"ok", true}});
        }
        if (name == "prefs") {
            json p = json::object();
            for (auto& [k, v] : host.GetPrefs().All()) {
                // A preference is read as a number or else as a string; std::get would throw on
                // another type and fail the whole command.
                if (auto* i = std::get_if<int32_t>(&v))
                    p[k] = *i;
                else
                    p[k] = std::get<std::string>(v);
            }
            return Dump(json{{"ok", true}, {"prefs", p}});
        }
        if (name == "clock") {
            auto d = cmd.find("days");
            if (d == cmd.end() || !d->is_number()) return Error("missing field: days");
            double days = d->get<double>();
            if (!std::isfinite(days) || std::fabs(days) > 36500) return Error("days must lie in -36500..36500");
            // Fractions count and negative days go back: 1.5 moves the clock by one and a half
            // kDay, rounded to a whole number. No frame is run for it.
            world.clock.Move(static_cast<int64_t>(std::llround(days * Clock::kDay)));
            return Dump(json{{"ok", true}, {"now", world.clock.Now()}});
        }
        if (name == "deck") {
            json cards = json::array();
            // Read once, so that all cards are measured from the same instant. A card due half a
            // kDay ago shows dueInDays -0.5; the cast to double keeps that fraction.
            const int64_t now = world.clock.Now();
            for (auto& c : host.GetPrefs().ReviewCards())
                cards.push_back({{"question", c.question}, {"step", c.step}, {"due", c.due},
                                 {"dueInDays", static_cast<double>(c.due - now) / Clock::kDay}});
            return Dump(json{{"ok", true}, {"now", now}, {"deck", cards}});
        }
        if (name == "history") {
            // Single answers and per-question totals are listed apart; the reply does not add them
            // up.
            AnswerHistory h = host.GetPrefs().Answers();
            json entries = json::array(), folded = json::array();
            for (const auto& e : h.entries)
                entries.push_back({{"question", e.question}, {"time", e.time}, {"right", e.right},
                                   {"firstTry", e.firstTry}, {"run", e.run}});
            for (const auto& t : h.folded)
                folded.push_back({{"question", t.question}, {"answers", t.answers}, {"right", t.right},
                                  {"firstTries", t.firstTries}, {"firstRight", t.firstRight}, {"last", t.last}});
            return Dump(json{{"ok", true}, {"entries", entries}, {"folded", folded}});
        }
        // The settings' export, and an import as a file dropped on the window: the result is
        // the notice's message (and the file's path).
        if (name == "export") {
            std::string where;
            backup::Result r = backup::ExportFromApp(where);
            if (!r.ok) return Error(r.message);
            return Dump(json{{"ok", true}, {"path", where}, {"message", r.message}});
        }
        if (name == "import") {
            auto p = cmd.find("path");
            if (p == cmd.end() || !p->is_string()) return Error("missing field: path");
            backup::Result r = backup::ImportFileIntoApp(p->get<std::string>());
            // Comes before the result is examined, so a failed import has its pending changes
            // applied too.
            world.ApplyPendingChanges();
            if (!r.ok) return Error(r.message);
            return Dump(json{{"ok", true}, {"message", r.message}});
        }
        if (name == "log") {
            json lines = json::array();
            for (auto& l : host.GetLog().TakeNew())
                lines.push_back({{"level", LogLevelName(l.level)}, {"text", l.text}});
            return Dump(json{{"ok", true}, {"lines", lines}});
        }
        if (name == "links") return Dump(json{{"ok", true}, {"links", host.GetPlatform().openedUrls}});
        if (name == "quit") {
            // The reply below is still written: Run looks at the flag only when it comes round for
            // the next line.
            quit = true;
            return Dump(json{{"ok", true}});
        }
        if (name == "checkconnection" || name == "gethtml") {
            NetworkCheck* check = NetworkCheck::NC;
            if (!check) return Error("no connectivity check in the scene");
            if (name == "checkconnection") {
                check->CheckInternetConnection();
                return Dump(json{{"ok", true}, {"reachability", check->m_ReachabilityText}});
            }
            auto url = cmd.find("url");
            if (url == cmd.end() || !url->is_string()) return Error("missing field: url");
            std::string html = check->GetHtmlFromUrl(url->get<std::string>());  // an unusable address throws
            size_t nul = 0;
            // NUL bytes are counted because they appear escaped in the reply; length is likewise
            // the byte count of the page, not of its JSON form.
            for (char ch : html) nul += ch == '\0';
            return Dump(json{{"ok", true}, {"html", html}, {"length", html.size()}, {"nul", nul}});
        }
        // Asked last, so a front end cannot replace a built-in command. An empty reply means the
        // name is not one of its own. The pointer is to the parsed nlohmann json object, which
        // lives only until Handle returns.
        if (extension) {
            std::string reply = extension(name, &cmd);
            if (!reply.empty()) return reply;
        }
        return Error("unknown command: " + name);
    } catch (const std::invalid_argument& e) {
        return Error(e.what());
    } catch (const std::exception& e) {
        return Error(std::string("failed: ") + e.what());
    }
}

void AutomationDriver::Advance(double seconds) {
    // Frames of 1/60 s while something may be settling (just after the command or a due step:
    // new behaviours start, taps take effect); in between, the time until the next due step in
    // one frame. Every behaviour counts the time it is given, so the end state is the one of
    // frame after frame, in time proportional to the steps that come due.
    const double frame = 1.0 / 60.0;
    Scheduler& scheduler = host.GetWorld().scheduler;
    double left = seconds;
    // Two short frames come first, so that what the previous command started is under way before
    // the next due step is looked up.
    int settling = 2;
    // The small threshold drops the rounding rest that repeated subtraction leaves, which would
    // otherwise cost an extra frame.
    while (left > 1e-9) {
        double step = std::min(left, frame);
        if (settling > 0) {
            --settling;
        } else {
            auto next = scheduler.NextDue();
            double until = next ? *next - scheduler.Now() : left;
            if (until <= left) settling = 2;
            // The outer max keeps the loop moving when a step is overdue or nearer than one frame;
            // the inner min stops at the time asked for. For 5 s with one step due at 3 s: two
            // short frames, one of about 2.97 s up to the step, two short ones, then the remaining
            // 1.97 s, six frames in all.
            step = std::max(step, std::min(left, until));
        }
        host.Frame(static_cast<float>(step));
        left -= step;
    }
}

namespace {

// One line of at most `limit` bytes; a longer one is read to its end and reported. False at the
// end of input (or when the read was cut by a stop signal); a last line without its newline
// still counts.
bool ReadLine(std::istream& in, std::string& line, size_t limit, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    // Tells the end of input from a last line without a newline: having read even one byte makes
    // the result true.
    bool any = false;
    for (int ch = buf->sbumpc(); ch != std::char_traits<char>::eof(); ch = buf->sbumpc()) {
        any = true;
        if (ch == '\n') return true;
        // Bytes past the limit are read but not stored, so memory stays bounded and the next call
        // starts at the next line, not in the middle of this one.
        if (line.size() < limit)
            line.push_back(static_cast<char>(ch));
        else
            tooLong = true;
    }
    return any;
}

}  // namespace

void AutomationDriver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool quit = false, tooLong = false;
    while (!quit && !StopSignal() && ReadLine(in, line, kMaxLineBytes, tooLong)) {
        // Asked again after the read, because a signal can cut a line short and half a command
        // must not be run.
        if (StopSignal()) break;
        // Accepts input with \r\n line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines get no reply, which matters to a caller that pairs replies with the lines it
        // sent.
        if (line.empty() && !tooLong) continue;
        out << (tooLong ? Error("line longer than " + std::to_string(kMaxLineBytes) + " bytes") : Handle(line, quit))
            << '\n';
        // A caller may wait for this reply before sending its next line, so it cannot stay in the
        // buffer.
        out.flush();
        // Nobody reads the replies any more (a closed pipe): nothing more can be said.
        if (!out || host.QuitRequested()) break;
    }
}

}  // namespace fovea
