/*
 * Turns the stored progress into one JSON text and back. Export reads the store, leaves out or
 * clamps the damaged values it checks for, and dumps the document. Import goes the other way:
 * Parse checks the text and builds a ProgressImage of keys to remove and values to put, and only a
 * complete image reaches Prefs::ReplaceProgress, so a fault found in the text leaves the store
 * untouched. The small checkers throw the first problem as a Fault, which Import catches and words
 * for the user. Both directions use the same tables of settings, categories and question keys.
 */
#include "shell/backup.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/key_table.h"
#include "platform/prefs.h"
#include "state/categories.h"
#include "play/round_record.h"
#include "state/progress_figures.h"

namespace fovea::backup {

namespace {

using nlohmann::json;

// Times are seconds since 1970; anything past the year 3000 is a damaged number, not a date.
constexpr int64_t kLatestTime = 32503680000;
// The review intervals are 1, 3, 7 and 21 days: a card's step is one of four.
constexpr int kLastDeckStep = 3;
// Far more answers than years of daily use; the store folds them down to its bound.
constexpr size_t kMaxEntries = 200000;

// The settings a progress file carries, with the values each may take.
struct Setting {
    // Serves both as the field name in the file and as the key in the store.
    const char* key;
    bool isInt;
    // A value is valid when it is min plus a whole number of steps and not above max. The step is
    // a divisor in the check, so an integer row needs one other than 0.
    int min, max, step;            // for integers
    std::set<std::string> texts;   // for strings
};
// Parse and Export both loop over this table, so a new row is enough for a setting to be cleared,
// checked, imported and exported.
const std::vector<Setting>& Settings() {
    static const std::vector<Setting> table{
        {"TextSize", true, 100, 200, 25, {}},
        {"Theme", true, 0, 2, 1, {}},  // as the system, light, dark
    };
    return table;
}

// Flattens the key table into a set on the first call and keeps it for the life of the process.
// Lookups then cost one set search, which matters because every answer of a long history is
// checked against it.
const std::set<std::string>& QuestionKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> out;
        for (const auto& category : KeyTable())
            for (const auto& level : category)
                for (const auto& slot : level) out.insert(slot.key);
        return out;
    }();
    return keys;
}

// Compares with the names RunKindName gives, so the spelling lives in one place. A kind absent
// from this list is dropped from the history by Export and refused by Parse, so a new RunKind has
// to be added here too.
bool IsRunKindName(const std::string& name) {
    for (RunKind k : {RunKind::Level, RunKind::Test, RunKind::Favourites, RunKind::Review})
        if (name == RunKindName(k)) return true;
    return false;
}

// A favourite is stored under the question's own key with a string value, the shape Parse writes
// with put[key] = key. The type test keeps a number under such a key from counting as one.
bool IsFavourite(const std::string& key, const PrefValue& value) {
    return QuestionKeys().count(key) && std::holds_alternative<std::string>(value);
}

// The first fault found, as the one message the user sees.
struct Fault {
    std::string what;
};

// Dumping as JSON adds the quotes and escapes control characters, so a strange key from the file
// cannot break up the message. The replace handler substitutes invalid UTF-8 where the default one
// would throw.
std::string Quoted(const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The message is built by the caller even when the check passes, because it is an ordinary
// argument. It must therefore not rely on the condition being true.
void Require(bool ok, const std::string& what) {
    if (!ok) throw Fault{what};
}

// The reference points into the parsed document and is valid only while that document lives. On a
// value that is not an object, find gives end(), so the result is the same "has no" fault.
const json& Field(const json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    Require(it != object.end(), where + " has no \"" + name + "\"");
    return *it;
}

// Refuses extra fields but does not ask for the listed ones; a missing field is caught when Field
// looks it up. For example, "exported" is allowed at the top level and not read by Parse, so a
// file without it is still accepted.
void OnlyFields(const json& object, std::initializer_list<const char*> names, const std::string& where) {
    Require(object.is_object(), where + " is not an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* n : names) known = known || it.key() == n;
        Require(known, where + " has an unknown field " + Quoted(it.key()));
    }
}

// Takes whole numbers only: 3.0 is parsed as a floating-point value and refused. Both ends of the
// range are included.
int64_t Integer(const json& v, int64_t min, int64_t max, const std::string& what) {
    Require(v.is_number_integer(), what + " is not a whole number");
    // A number above INT64_MAX is held as unsigned and would turn negative when read as int64_t:
    // 18446744073709551615 would become -1. Pinning it to INT64_MAX makes it fail the upper bound
    // as it should, since the callers' limits all lie below that.
    const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                          ? INT64_MAX
                          : v.get<int64_t>();
    Require(n >= min && n <= max, what + " is out of range");
    return n;
}

bool Boolean(const json& v, const std::string& what) {
    Require(v.is_boolean(), what + " is not true or false");
    return v.get<bool>();
}

std::string Question(const json& v, const std::string& what) {
    Require(v.is_string(), what + " is not a question key");
    const std::string key = v.get<std::string>();
    Require(QuestionKeys().count(key) > 0, what + " names an unknown question " + Quoted(key));
    return key;
}

// Builds the whole image or throws a Fault; it does not touch the store. Positions in messages
// count from 1, so the element at index 0 is "favourite 1" or "answer 1".
ProgressImage Parse(const std::string& text) {
    // The false argument makes bad JSON come back as a discarded value instead of an exception,
    // which Import would not catch as a Fault.
    json doc = json::parse(text, nullptr, false);
    // The tests run in this order because contains must succeed before doc["format"] is read; on a
    // missing key that operator would add a null field. Import compares the text of this fault
    // word for word to choose its message, so the two strings must stay equal.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("format") || doc["format"] != kFormat)
        throw Fault{"not a Fovea progress file"};
    const json& version = Field(doc, "version", "the file");
    Require(version.is_number_integer(), "its version is not a number");
    Require(version.get<int64_t>() <= kVersion, "it was made by a newer Fovea (format version " +
                                                    std::to_string(version.get<int64_t>()) + ")");
    // The version is settled before the field names are checked. A file from a newer format that
    // has added fields is then reported as newer, not as having an unknown field.
    Require(version.get<int64_t>() == kVersion, "its format version is unknown");
    OnlyFields(doc, {"format", "version", "exported", "levels", "favorites", "reviewDeck", "history", "settings"},
               "the file");

    ProgressImage image;
    // Everything the file speaks for goes first; what it holds is written after.
    for (const auto& row : CategoryTable()) image.remove.push_back(row.progressKey);
    // All the settings in the table are listed, not just those the file names, so one that the
    // file leaves out loses its stored value.
    for (const auto& s : Settings()) image.remove.push_back(s.key);

    const json& levels = Field(doc, "levels", "the file");
    Require(levels.is_object(), "\"levels\" is not an object");
    // A category missing from the file is no fault. Its key is already in the remove list and gets
    // no new value, so its stored level is cleared.
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        bool known = false;
        for (const auto& row : CategoryTable()) known = known || it.key() == row.progressKey;
        Require(known, "\"levels\" has an unknown category " + Quoted(it.key()));
        image.put[it.key()] = static_cast<int32_t>(Integer(it.value(), 1, 6, "the level " + it.key()));
    }

    const json& favourites = Field(doc, "favorites", "the file");
    Require(favourites.is_array(), "\"favorites\" is not a list");
    for (size_t i = 0; i < favourites.size(); ++i) {
        const std::string key = Question(favourites[i], "favourite " + std::to_string(i + 1));
        // The put map doubles as the record of what has been seen, so a second listing finds the
        // key written by the first.
        Require(!image.put.count(key), "favourite " + Quoted(key) + " is listed twice");
        image.put[key] = key;
    }

    const json& deck = Field(doc, "reviewDeck", "the file");
    Require(deck.is_array(), "\"reviewDeck\" is not a list");
    std::set<std::string> inDeck;
    for (size_t i = 0; i < deck.size(); ++i) {
        const std::string where = "review card " + std::to_string(i + 1);
        OnlyFields(deck[i], {"question", "step", "due"}, where);
        ReviewCard c;
        c.question = Question(Field(deck[i], "question", where), where);
        // insert reports false when the question is already in the set, so each question can have
        // at most one card.
        Require(inDeck.insert(c.question).second, where + " repeats " + Quoted(c.question));
        c.step = static_cast<int32_t>(Integer(Field(deck[i], "step", where), 0, kLastDeckStep, where + "'s step"));
        c.due = Integer(Field(deck[i], "due", where), 0, kLatestTime, where + "'s due time");
        image.deck.push_back(std::move(c));
    }

    const json& history = Field(doc, "history", "the file");
    OnlyFields(history, {"entries", "folded"}, "\"history\"");
    const json& entries = Field(history, "entries", "\"history\"");
    Require(entries.is_array(), "the history's entries are not a list");
    // Checked before the loop, so an oversized list is refused without building an entry for each
    // element.
    Require(entries.size() <= kMaxEntries, "the history has more entries than any real one");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = "answer " + std::to_string(i + 1);
        const json& e = entries[i];
        OnlyFields(e, {"question", "time", "right", "firstTry", "run"}, where);
        AnswerEntry a;
        a.question = Question(Field(e, "question", where), where);
        a.time = Integer(Field(e, "time", where), 0, kLatestTime, where + "'s time");
        a.right = Boolean(Field(e, "right", where), where + "'s \"right\"");
        a.firstTry = Boolean(Field(e, "firstTry", where), where + "'s \"firstTry\"");
        const json& run = Field(e, "run", where);
        // is_string comes first because get<std::string> throws a JSON type error, not a Fault, on
        // another type.
        Require(run.is_string() && IsRunKindName(run.get<std::string>()), where + "'s kind of run is unknown");
        a.run = run.get<std::string>();
        image.answers.entries.push_back(std::move(a));
    }
    const json& folded = Field(history, "folded", "\"history\"");
    Require(folded.is_array(), "the history's folded counts are not a list");
    std::set<std::string> tallied;
    for (size_t i = 0; i < folded.size(); ++i) {
        const std::string where = "folded count " + std::to_string(i + 1);
        const json& t = folded[i];
        OnlyFields(t, {"question", "answers", "right", "firstTries", "firstRight", "last"}, where);
        AnswerTally c;
        c.question = Question(Field(t, "question", where), where);
        Require(tallied.insert(c.question).second, where + " repeats " + Quoted(c.question));
        // Reads one tally field with zero as its lower bound. The limit is given by the caller
        // because the counts bound one another.
        auto count = [&](const char* name, int64_t max) {
            return static_cast<int32_t>(Integer(Field(t, name, where), 0, max, where + "'s \"" + name + "\""));
        };
        c.answers = count("answers", INT32_MAX);
        // The order of these calls matters, as each count limits later ones. With 10 answers,
        // right and firstTries may each be up to 10; if they are 7 and 4, firstRight may be at
        // most min(7, 4) = 4.
        c.right = count("right", c.answers);
        c.firstTries = count("firstTries", c.answers);
        c.firstRight = count("firstRight", std::min(c.right, c.firstTries));
        c.last = Integer(Field(t, "last", where), 0, kLatestTime, where + "'s \"last\"");
        image.answers.folded.push_back(std::move(c));
    }
    // Folding waits until both lists are read, so it works on the complete history with the file's
    // own tallies already in place.
    if (image.answers.entries.size() > AnswerHistory::kLimit) image.answers.FoldOldest(AnswerHistory::kKeep);

    const json& settings = Field(doc, "settings", "the file");
    Require(settings.is_object(), "\"settings\" is not an object");
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const Setting* s = nullptr;
        for (const auto& candidate : Settings())
            if (it.key() == candidate.key) s = &candidate;
        Require(s != nullptr, "\"settings\" has an unknown setting " + Quoted(it.key()));
        if (s->isInt) {
            const auto v = Integer(it.value(), s->min, s->max, "the setting " + it.key());
            // Distance from the minimum must be a multiple of the step. For TextSize, 125 gives 25
            // % 25 = 0 and passes, while 110 gives 10 and is refused.
            Require((v - s->min) % s->step == 0, "the setting " + it.key() + " is not one of its values");
            image.put[it.key()] = static_cast<int32_t>(v);
        } else {
            Require(it.value().is_string() && s->texts.count(it.value().get<std::string>()),
                    "the setting " + it.key() + " is not one of its values");
            image.put[it.key()] = it.value().get<std::string>();
        }
    }
    return image;
}

// Zero takes the plural form: "0 categories", "1 category", "2 categories".
std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Uses UTC, so the same moment gives the same name in every time zone; a `now` of 0 gives
// "fovea-progress-1970-01-01.json".
std::string FileName(int64_t now) {
    std::time_t t = static_cast<std::time_t>(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    return std::string("fovea-progress-") + date + ".json";
}

// Only reads from the store. Filters follow the checks in Parse, because one bad value would make
// Import refuse the entire file; losing a single damaged card or answer costs less.
std::string Export(Prefs& prefs, int64_t now) {
    json levels = json::object(), favourites = json::array(), settings = json::object();
    // One snapshot serves the levels, the favourites and the settings.
    const auto all = prefs.All();
    for (const auto& row : CategoryTable()) {
        auto it = all.find(row.progressKey);
        // A damaged level is written as the level the app plays it at, so the file stays valid.
        if (it != all.end())
            if (auto* v = std::get_if<int32_t>(&it->second)) levels[row.progressKey] = std::clamp(*v, 1, 6);
    }
    for (const auto& [key, value] : all)
        if (IsFavourite(key, value)) favourites.push_back(key);
    for (const auto& s : Settings()) {
        auto it = all.find(s.key);
        if (it == all.end()) continue;
        if (s.isInt) {
            auto* v = std::get_if<int32_t>(&it->second);
            // A setting outside its allowed values is left out and not rounded to a neighbour,
            // unlike a level, which is clamped.
            if (v && *v >= s.min && *v <= s.max && (*v - s.min) % s.step == 0) settings[s.key] = *v;
        } else {
            auto* v = std::get_if<std::string>(&it->second);
            if (v && s.texts.count(*v)) settings[s.key] = *v;
        }
    }
    // A list of pairs that each begin with a string becomes a JSON object, which is how the nested
    // braces below produce one object per card.
    json deck = json::array();
    for (const auto& c : prefs.ReviewCards())
        if (QuestionKeys().count(c.question) && c.step >= 0 && c.step <= kLastDeckStep && c.due >= 0)
            deck.push_back({{"question", c.question}, {"step", c.step}, {"due", c.due}});
    json entries = json::array(), folded = json::array();
    // Entries and folded tallies come from the same copy of the history, so they agree with each
    // other.
    const AnswerHistory h = prefs.Answers();
    for (const auto& e : h.entries)
        if (QuestionKeys().count(e.question) && IsRunKindName(e.run) && e.time >= 0)
            entries.push_back({{"question", e.question}, {"time", e.time}, {"right", e.right},
                               {"firstTry", e.firstTry}, {"run", e.run}});
    for (const auto& t : h.folded)
        if (QuestionKeys().count(t.question))
            folded.push_back({{"question", t.question}, {"answers", t.answers}, {"right", t.right},
                              {"firstTries", t.firstTries}, {"firstRight", t.firstRight}, {"last", t.last}});

    std::time_t when = static_cast<std::time_t>(now);
    std::tm tm{};
    gmtime_r(&when, &tm);
    char stamp[32];
    // Written as UTC with a literal Z, such as 1970-01-01T00:00:00Z for 0. That takes 20
    // characters and a terminator, within the 32 of the buffer.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    json doc{{"format", kFormat},         {"version", kVersion},  {"exported", stamp},
             {"levels", levels},          {"favorites", favourites}, {"reviewDeck", deck},
             {"history", {{"entries", entries}, {"folded", folded}}}, {"settings", settings}};
    // Indents with one tab per level. The replace handler matters here as well: the default would
    // throw on a stored string that is not valid UTF-8.
    return doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

// The steps must stay in this order: parse everything, add our current favourites to the remove
// list, then write once. The return before the write can therefore say that nothing was changed.
Result Import(const std::string& text, Prefs& prefs) {
    ProgressImage image;
    try {
        // The size is tested here as well as in ReadUserFile because text from the file picker
        // arrives without passing through that function.
        if (text.size() > kMaxFileBytes) throw Fault{"not a Fovea progress file"};
        image = Parse(text);
    } catch (const Fault& f) {
        if (f.what == "not a Fovea progress file") return {false, "This is not a Fovea progress file. Nothing was changed."};
        return {false, "This progress file cannot be imported: " + f.what + ". Nothing was changed."};
    }
    // The favourites the file does not list go too: the file's progress replaces ours.
    for (const auto& [key, value] : prefs.All())
        if (IsFavourite(key, value)) image.remove.push_back(key);
    if (!prefs.ReplaceProgress(image)) {
        // An empty reason is replaced by a general one, so the sentence does not end after its
        // colon.
        const std::string& why = prefs.WriteError();
        return {false, "Progress could not be saved: " + (why.empty() ? std::string("the store refused it") : why) +
                           ". Nothing was changed."};
    }
    size_t levels = 0, favourites = 0;
    // Levels and integer settings share the put map, both as int32_t. The "LVL" ending tells them
    // apart, so TextSize and Theme are not counted as levels.
    for (const auto& [key, value] : image.put) {
        if (IsFavourite(key, value)) ++favourites;
        else if (std::holds_alternative<int32_t>(value) && key.size() > 3 && key.compare(key.size() - 3, 3, "LVL") == 0)
            ++levels;
    }
    // The answer count is what remains in entries after Parse, which may have folded some; answers
    // held in tallies are not included.
    return {true, "Progress imported: levels in " + Plural(levels, "category", "categories") + ", " +
                      Plural(favourites, "favourite", "favourites") + ", " +
                      Plural(image.deck.size(), "question", "questions") + " to review and " +
                      Plural(image.answers.entries.size(), "answer", "answers") + "."};
}

// On success `text` holds the file's bytes and `error` is left alone; on failure `text` is left
// alone. An empty file succeeds here and is refused later by Parse.
bool ReadUserFile(const std::string& path, std::string& text, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "The file " + path + " cannot be found.";
        return false;
    }
    // Directories, pipes and devices are refused before opening, since reading a pipe could block.
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a file.";
        return false;
    }
    // Tested before reading, so a huge file is not loaded into memory. The limit is 16 << 20 =
    // 16777216 bytes, and a file of exactly that size passes.
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        error = "This is not a Fovea progress file. Nothing was changed.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A failed open sets the fail bit without the end-of-file bit, and that is the case caught
    // here.
    if (!in && !in.eof()) {
        error = "The file " + path + " cannot be read.";
        return false;
    }
    text = all.str();
    return true;
}

}  // namespace fovea::backup
