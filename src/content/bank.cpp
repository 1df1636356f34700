/*
 * Reads the question files and the picture descriptions, refuses content that departs from the key
 * table, and builds question records from what it accepted. Load is the way in: it parses one file
 * per category, has ReadQuestion compare each entry with its slot, then checks the descriptions
 * against the finished questions. The helpers report a problem by throwing, and Load turns that
 * into its returned message. Results gather in local copies and replace the members at the very
 * end. Find and BuildLevel return nothing until a load has succeeded, while At leaves that check
 * to its caller.
 */
#include "content/bank.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/key_table.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/world.h"
#include "state/categories.h"

namespace fovea {

namespace {

using nlohmann::json;

// Thrown by Fail and caught in Load, so the checks in between need no error returns. It does not
// derive from std::exception, so a handler for that type will not catch it.
struct Invalid {
    std::string message;
};

[[noreturn]] void Fail(const std::string& file, const std::string& key, const std::string& field,
                       const std::string& problem) {
    // Names and texts from the file may hold line breaks; the message stays one line.
    throw Invalid{Printable(file + ": question " + (key.empty() ? "-" : key) + ": field " + field + ": " + problem)};
}

// The field names a record may hold, used to refuse extra ones. A name that is none of the first
// three is taken as a pairs record, and pairNumber then indexes an array of six, so it must lie
// between 0 and 5. The returned reference stays valid for the rest of the program.
const std::vector<std::string>& FieldsOf(const std::string& record, int pairNumber) {
    static const std::vector<std::string> mc{"record", "name", "instructions", "call", "correctAns",
                                             "falseAns1", "falseAns2", "explanation"};
    static const std::vector<std::string> photo{"record", "name", "instructions", "image", "correctAns",
                                                "falseAns1", "falseAns2", "explanation"};
    static const std::vector<std::string> ftg{"record", "name", "instructions", "image", "ans1", "ans2", "ans3",
                                              "ans4", "ans5", "ans6", "explanation"};
    static std::vector<std::string> pairs[6];
    if (record == "MultipleChoiceQuestion") return mc;
    if (record == "MultipleChoicePhotoQuestion") return photo;
    if (record == "FillTheGapQuestion") return ftg;
    auto& p = pairs[pairNumber];
    // Each list of a pairs record is made on first use: with pairNumber 3 it gets the five fixed
    // names and pair1 to pair6, eleven in total.
    if (p.empty()) {
        p = {"record", "name", "instructions", "call", "pairNumber"};
        for (int i = 1; i <= 2 * pairNumber; ++i) p.push_back("pair" + std::to_string(i));
    }
    return p;
}

// Returns a required text field or throws. With mayBeEmpty the field must still be present and be
// a string; only the emptiness test is dropped. Text made of blanks counts as not empty.
std::string Str(const json& q, const std::string& field, const std::string& file, const std::string& key,
                bool mayBeEmpty = false) {
    auto it = q.find(field);
    if (it == q.end()) Fail(file, key, field, "missing");
    if (!it->is_string()) Fail(file, key, field, "not a string");
    std::string v = it->get<std::string>();
    if (v.empty() && !mayBeEmpty) Fail(file, key, field, "empty");
    return v;
}

// Turns one JSON entry into a QuestionContent, using the slot as the authority on key, record,
// pair count and image. Record and pair count are settled first because they choose the permitted
// fields and the branch that reads the answers. Messages carry the slot's key, so they name the
// expected question even when the entry's own name is wrong.
QuestionContent ReadQuestion(const json& q, const KeySlot& slot, Category c, int level, const std::string& file) {
    const std::string& key = slot.key;
    if (!q.is_object()) Fail(file, key, "-", "not an object");
    QuestionContent out;
    out.record = Str(q, "record", file, key);
    if (out.record != slot.record) Fail(file, key, "record", "expected " + slot.record + ", found " + out.record);
    out.name = Str(q, "name", file, key);
    if (out.name != key) Fail(file, key, "name", "expected " + key + ", found " + out.name);
    if (slot.pairNumber) {
        auto it = q.find("pairNumber");
        if (it == q.end()) Fail(file, key, "pairNumber", "missing");
        if (!it->is_number_integer() || it->get<int>() != slot.pairNumber)
            Fail(file, key, "pairNumber", "expected " + std::to_string(slot.pairNumber));
        out.pairNumber = slot.pairNumber;
    }
    const auto& fields = FieldsOf(out.record, out.pairNumber);
    // This catches surplus fields only; a missing one is found later, when Str asks for it.
    for (auto it = q.begin(); it != q.end(); ++it)
        if (std::find(fields.begin(), fields.end(), it.key()) == fields.end()) Fail(file, key, it.key(), "unexpected");
    out.instructions = Str(q, "instructions", file, key);
    if (out.instructions != InstructionFor(slot))
        Fail(file, key, "instructions", "expected \"" + InstructionFor(slot) + "\"");
    if (!slot.image.empty()) {
        out.image = Str(q, "image", file, key);
        if (out.image != slot.image) Fail(file, key, "image", "expected " + slot.image);
    }
    if (out.record == "MultipleChoiceQuestion" || out.record == "MultipleChoicePhotoQuestion") {
        if (out.record == "MultipleChoiceQuestion") out.call = Str(q, "call", file, key);
        out.correctAns = Str(q, "correctAns", file, key);
        out.falseAns1 = Str(q, "falseAns1", file, key);
        out.falseAns2 = Str(q, "falseAns2", file, key);
        // The comparison is exact, so two answers that differ only in letter case pass as
        // distinct.
        if (out.correctAns == out.falseAns1 || out.correctAns == out.falseAns2 || out.falseAns1 == out.falseAns2)
            Fail(file, key, "correctAns", "the three answers are not distinct");
        out.explanation = Str(q, "explanation", file, key);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        if (out.record == "MultipleChoicePhotoQuestion" && out.explanation.rfind("The correct answer is ", 0) != 0)
            Fail(file, key, "explanation", "must begin \"The correct answer is \"");
    } else if (out.record == "FillTheGapQuestion") {
        for (int i = 0; i < 6; ++i) out.ans[i] = Str(q, "ans" + std::to_string(i + 1), file, key);
        out.explanation = Str(q, "explanation", file, key);
        if (out.explanation.rfind("The correct answers(starting from top-left, clockwise) are: ", 0) != 0)
            Fail(file, key, "explanation", "must begin with the fixed opening");
    } else {
        // The rule runs both ways: the questions HasEmptyCall picks out must carry an empty call,
        // and other pairs questions must carry a filled one.
        bool empty = HasEmptyCall(c, level, key);
        out.call = Str(q, "call", file, key, empty);
        if (empty && !out.call.empty()) Fail(file, key, "call", "must be empty");
        // Field numbers start at 1 and the vector at 0, so pair1 lands in pairs[0] and, with
        // pairNumber 3, pair6 in pairs[5].
        for (int i = 1; i <= 2 * out.pairNumber; ++i) out.pairs.push_back(Str(q, "pair" + std::to_string(i), file, key));
    }
    return out;
}

// Changes A to Z and nothing else, whatever the locale, so the bytes of multi-byte UTF-8
// characters stay intact and offsets do not shift.
std::string Lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// A byte with the high bit set belongs to a multi-byte UTF-8 character and counts as part of a
// word, so "cole" is not found as a word in "école". The cast is needed because isalnum is
// undefined for negative values.
bool WordChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || (ch & 0x80); }

// The phrase as whole words of the text, letter case aside.
bool Mentions(const std::string& text, const std::string& phrase) {
    const std::string t = Lower(text), p = Lower(phrase);
    // An empty phrase would be found at offset 0 of any text. Callers do pass empty ones, so it
    // must count as not mentioned.
    if (p.empty()) return false;
    // A hit inside a longer word does not end the search. In "the irises, the iris" the phrase
    // "iris" is found at 4, where an "e" follows, and then at 16, where it reaches the end and
    // counts.
    for (size_t at = t.find(p); at != std::string::npos; at = t.find(p, at + 1)) {
        const bool startOk = at == 0 || !WordChar(t[at - 1]);
        const bool endOk = at + p.size() == t.size() || !WordChar(t[at + p.size()]);
        if (startOk && endOk) return true;
    }
    return false;
}

// descriptions.json: {"descriptions": {"<image path>": "<what the picture shows>", ...}}, one
// entry for every picture the questions use and none for another.
template <class Data>
std::map<std::string, std::string> ReadDescriptions(const std::string& dir, const Data& data) {
    // Works on questions that have already been read, since it compares in both directions: first
    // from each picture in use to its description, then from each description back to the pictures
    // in use. A picture shared by several questions is tested against the answers of each.
    const std::string file = dir + "/" + ContentBank::kDescriptionsFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, "", "-", "cannot be read");
    std::stringstream buf;
    buf << in.rdbuf();
    json doc = json::parse(buf.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) Fail(file, "", "-", "not a JSON object");
    auto list = doc.find("descriptions");
    if (list == doc.end() || !list->is_object()) Fail(file, "", "descriptions", "missing or not an object");
    std::map<std::string, std::string> out;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (!it->is_string() || it->get<std::string>().empty()) Fail(file, "", it.key(), "not a non-empty string");
        out[it.key()] = it->get<std::string>();
    }
    std::set<std::string> used;
    for (const auto& category : data)
        for (const auto& level : category)
            for (const QuestionContent& q : level) {
                if (q.image.empty()) continue;
                used.insert(q.image);
                auto d = out.find(q.image);
                if (d == out.end()) Fail(file, q.name, "image", "no description of " + q.image);
                // A description says what is seen; the answer is for the user to find.
                std::vector<std::string> giveaways;
                if (q.record == "MultipleChoicePhotoQuestion") giveaways.push_back(q.correctAns);
                // For a photo question these six entries are empty strings, which Mentions
                // ignores.
                for (const std::string& a : q.ans) giveaways.push_back(a);
                for (const std::string& g : giveaways)
                    if (Mentions(d->second, g)) Fail(file, q.name, q.image, "the description names the answer \"" + g + "\"");
            }
    // This has to wait until the loop above has seen all questions, or a picture used late would
    // look unused.
    for (const auto& [path, text] : out)
        if (!used.count(path)) Fail(file, "", path, "no question shows this picture");
    return out;
}

}  // namespace

// Unknown paths share one static empty string, so the returned reference is valid in both cases. A
// reference to a real description lasts until the next successful Load replaces the map.
const std::string& ContentBank::DescriptionOf(const std::string& imagePath) const {
    static const std::string none;
    auto it = descriptions.find(imagePath);
    return it == descriptions.end() ? none : it->second;
}

std::string ContentBank::FileName(Category c) { return std::string(NamesOf(c).builderStem) + ".json"; }

// Clears the loaded flag before reading, so a failed reload also stops Find and BuildLevel from
// serving the earlier content. The first problem met ends the load, and its message is the one
// returned.
std::optional<std::string> ContentBank::Load(const std::string& dir) {
    loaded = false;
    decltype(data) fresh{};
    decltype(descriptions) freshDescriptions;
    try {
        for (const auto& row : CategoryTable()) {
            const std::string file = dir + "/" + FileName(row.category);
            std::string text, why;
            // Links may lead anywhere inside the assets folder, which holds the content folder.
            const std::string root = dir.find('/') == std::string::npos ? "." : dir.substr(0, dir.find_last_of('/'));
            // The root is the parent of dir: "assets/content" gives "assets", a bare "content"
            // gives ".", and "/content" gives an empty string that becomes "/".
            if (!ReadAssetFile(file, root.empty() ? "/" : root, kMaxContentFileBytes, text, why))
                Fail(file, "", "-", why == "does not exist" ? "cannot be read" : why);
            json doc;
            // The parser keeps the last of two equal members silently; content that says a thing
            // twice is ambiguous, so it is refused like any other damage.
            std::vector<std::set<std::string>> members;
            std::string twice;
            // The stack holds one set of names for each object still open, and a name is compared
            // with those of the innermost object only. In {"a":{"b":1},"b":2} the inner b goes
            // into a set that is dropped when its object closes, so the outer b is no repeat. The
            // callback records the first repeat and returns true to keep every value; the refusal
            // follows after parsing.
            auto watch = [&](int, json::parse_event_t event, json& parsed) {
                if (event == json::parse_event_t::object_start) members.emplace_back();
                if (event == json::parse_event_t::object_end && !members.empty()) members.pop_back();
                if (event == json::parse_event_t::key && !members.empty() && twice.empty() &&
                    !members.back().insert(parsed.get<std::string>()).second)
                    twice = parsed.get<std::string>();
                return true;
            };
            try {
                doc = json::parse(text, watch);
            } catch (const json::exception& e) {
                Fail(file, "", "-", std::string("not valid JSON: ") + e.what());
            }
            if (!twice.empty()) Fail(file, "", twice, "given twice in one object");
            if (!doc.is_object()) Fail(file, "", "-", "not a JSON object");
            // "figures" is let through here without being read.
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "category" && it.key() != "stem" && it.key() != "levels" && it.key() != "figures")
                    Fail(file, "", it.key(), "unexpected");
            if (Str(doc, "category", file, "") != row.enumName) Fail(file, "", "category", "expected " + std::string(row.enumName));
            if (Str(doc, "stem", file, "") != row.builderStem) Fail(file, "", "stem", "expected " + std::string(row.builderStem));
            const auto& table = KeyTable()[static_cast<size_t>(ToInt(row.category))];
            auto levels = doc.find("levels");
            if (levels == doc.end() || !levels->is_array()) Fail(file, "", "levels", "missing or not a list");
            if (levels->size() != 5) Fail(file, "", "levels", "expected 5 levels, found " + std::to_string(levels->size()));
            for (int l = 0; l < 5; ++l) {
                const json& level = (*levels)[static_cast<size_t>(l)];
                const std::string where = "level " + std::to_string(l + 1);
                // Both size checks come before the indexing that relies on them, and the message
                // borrows the key of the level's first slot because no question has been read yet.
                if (!level.is_array() || level.size() != 6)
                    Fail(file, table[l][0].key, "levels", where + " must hold 6 questions");
                for (int p = 0; p < 6; ++p)
                    fresh[ToInt(row.category)][l][p] =
                        ReadQuestion(level[static_cast<size_t>(p)], table[l][p], row.category, l + 1, file);
            }
        }
        // Runs last because it needs the questions of all categories to tell which pictures are in
        // use.
        freshDescriptions = ReadDescriptions(dir, fresh);
    } catch (const Invalid& e) {
        return e.message;
    }
    // Nothing below this point reports a failure, so questions and descriptions change together.
    data = std::move(fresh);
    descriptions = std::move(freshDescriptions);
    loaded = true;
    return std::nullopt;
}

// Level runs from 1 to 5 and position from 1 to 6, so level 1, position 1 is element [0][0] of the
// category. Nothing is checked here; values outside those ranges read beyond the arrays.
const QuestionContent& ContentBank::At(Category c, int level, int position) const {
    return data[static_cast<size_t>(ToInt(c))][static_cast<size_t>(level - 1)][static_cast<size_t>(position - 1)];
}

// Scans the whole bank instead of stopping at the first hit, because a name can have more than one
// place. An unknown name gives an empty list.
std::vector<ContentBank::Place> ContentBank::Find(const std::string& name) const {
    std::vector<Place> out;
    if (!loaded) return out;
    for (int c = 0; c < kCategoryCount; ++c)
        for (int level = 1; level <= 5; ++level)
            for (int p = 1; p <= 6; ++p)
                if (At(static_cast<Category>(c), level, p).name == name) out.push_back({static_cast<Category>(c), level, p});
    return out;
}

// Returns six records in position order, or an empty list when nothing is loaded or an argument is
// out of range. The guard also protects At, and it comes before the current world is asked for its
// resources.
std::vector<QuestionPtr> ContentBank::BuildLevel(Category c, int level) const {
    std::vector<QuestionPtr> out;
    if (!loaded || !IsCategory(c) || level < 1 || level > 5) return out;
    auto& resources = World::Current().resources;
    for (int p = 1; p <= 6; ++p) {
        const QuestionContent& q = At(c, level, p);
        ImageRef image = q.image.empty() ? nullptr : resources.LoadImage(q.image);
        if (q.record == "MultipleChoiceQuestion") {
            out.push_back(MakeQuestion<MultipleChoiceQuestion>(q.name, q.instructions, q.call, q.correctAns,
                                                               q.falseAns1, q.falseAns2, q.explanation));
        } else if (q.record == "MultipleChoicePhotoQuestion") {
            out.push_back(MakeQuestion<MultipleChoicePhotoQuestion>(q.name, q.instructions, image, q.correctAns,
                                                                    q.falseAns1, q.falseAns2, q.explanation));
        } else if (q.record == "FillTheGapQuestion") {
            out.push_back(MakeQuestion<FillTheGapQuestion>(q.name, q.instructions, image, q.ans[0], q.ans[1], q.ans[2],
                                                           q.ans[3], q.ans[4], q.ans[5], q.explanation));
        } else {
            // The constructor arguments are written out per pair count. The last branch reads up
            // to i[9] and so relies on five pairs; a new count needs a branch of its own.
            const auto& i = q.pairs;
            if (q.pairNumber == 3)
                out.push_back(MakeQuestion<PairsQuestion>(q.name, q.instructions, q.call, i[0], i[1], i[2], i[3], i[4], i[5]));
            else if (q.pairNumber == 4)
                out.push_back(MakeQuestion<PairsQuestion>(q.name, q.instructions, q.call, i[0], i[1], i[2], i[3], i[4],
                                                          i[5], i[6], i[7]));
            else
                out.push_back(MakeQuestion<PairsQuestion>(q.name, q.instructions, q.call, i[0], i[1], i[2], i[3], i[4],
                                                          i[5], i[6], i[7], i[8], i[9]));
        }
    }
    return out;
}

}  // namespace fovea
