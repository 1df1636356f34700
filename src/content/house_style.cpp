/*
 * Checks the wording of the question bank and measures how often the correct answer gives itself
 * away by its length. CheckHouseStyle visits the questions in a fixed order, splits each into
 * named text fields, tests these for quotes, spacing and spellings to avoid, and remembers
 * question texts and answer sets to spot repeats. KeyLongestShares counts separately, per category
 * and overall. Both only read the bank and expect it to be loaded; one that never was yields no
 * findings and zero counts, not an error.
 */
#include "content/house_style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>

#include "platform/log.h"
#include "state/categories.h"

namespace fovea {

namespace {

// Blanks the bank carries on purpose: its texts are used exactly as stored.
bool DesignedBlank(const std::string& key, const std::string& field) {
    // The exemption covers the spacing checks alone; quotes and terms in this field are still
    // judged.
    return key == "red35" && field == "correctAns";
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx.
// "Sjögren" takes 8 bytes but counts as 7, so accents do not make an answer look longer.
size_t CodePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Where `word` starts a word of `text` (an ASCII letter before it would make it part of another
// word: "edema" inside "oedema").
bool HasWordStart(const std::string& text, const TermForm& term) {
    // Only the start of the word is tested, so "hemorrhag" also catches "hemorrhage" and
    // "hemorrhagic".
    const std::string hay = term.anyCase ? Lower(text) : text;
    const std::string needle = term.anyCase ? Lower(term.avoid) : term.avoid;
    const std::string except = term.except ? (term.anyCase ? Lower(term.except) : term.except) : "";
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
        if (at > 0 && std::isalpha(static_cast<unsigned char>(hay[at - 1]))) continue;
        // A hit is excused when the exception begins at the same place, as "colorectal" does for
        // "color"; the search goes on, so a plain "color" later in the text is still caught.
        // Without the empty test, a term with no exception would have every hit excused, because
        // comparing zero characters always succeeds.
        if (!except.empty() && hay.compare(at, except.size(), except) == 0) continue;
        return true;
    }
    return false;
}

struct Field {
    std::string name, text;
};

// Leaves out empty texts, which lets the caller use front() and back() without a test. The names
// match the JSON fields, so a finding points at the place to edit.
std::vector<Field> TextFields(const QuestionContent& q) {
    std::vector<Field> out;
    auto add = [&](const char* name, const std::string& text) {
        if (!text.empty()) out.push_back({name, text});
    };
    add("call", q.call);
    add("correctAns", q.correctAns);
    add("falseAns1", q.falseAns1);
    add("falseAns2", q.falseAns2);
    if (q.record == "FillTheGapQuestion")
        for (size_t i = 0; i < q.ans.size(); ++i) out.push_back({"ans" + std::to_string(i + 1), q.ans[i]});
    for (size_t i = 0; i < q.pairs.size(); ++i) out.push_back({"pair" + std::to_string(i + 1), q.pairs[i]});
    add("explanation", q.explanation);
    return out;
}

// The text a term rule judges: a figure's labels are fixed with the figure, so they and their
// list in the explanation keep their wording.
std::string TermText(const QuestionContent& q, const Field& f) {
    if (q.record != "FillTheGapQuestion") return f.text;
    if (f.name.rfind("ans", 0) == 0) return {};
    std::string text = f.text;
    // Cuts the labels out of the explanation: with the label "iris fiber", "are: iris fiber, lens"
    // becomes "are: , lens" and raises no finding for "fiber". The search resumes at the same
    // offset because the text has closed up there. An empty label must be skipped, as it would
    // match without end.
    for (const auto& label : q.ans)
        for (size_t at = text.find(label); !label.empty() && at != std::string::npos; at = text.find(label, at))
            text.erase(at, label.size());
    return text;
}

// The order of the visits decides which of two equal questions counts as the first and which is
// reported.
template <typename Visit>
void ForEachQuestion(const ContentBank& bank, Visit visit) {
    for (const auto& row : CategoryTable())
        for (int level = 1; level <= 5; ++level)
            for (int p = 1; p <= 6; ++p) visit(row.category, bank.At(row.category, level, p));
}

}  // namespace

std::string StyleFinding::Message() const {
    return Printable(file + ": question " + key + ": field " + field + ": " + problem);
}

const std::vector<TermForm>& TermForms() {
    // Each entry gives the form to avoid, the form to write, whether letter case is ignored, and
    // an optional exception. The names are spelt with ’, so one typed with a straight apostrophe
    // is reported for its quote and not as a term. A preferred form must not itself contain the
    // avoided one at a word start, or the corrected text would be reported again; "oedema" passes
    // because a letter precedes "edema".
    static const std::vector<TermForm> forms{
        {"Descemet’s membrane", "Descemet membrane", false, nullptr},
        {"Bowman’s layer", "Bowman layer", false, nullptr},
        {"Bowman’s membrane", "Bowman layer", false, nullptr},
        {"Bruch’s membrane", "Bruch membrane", false, nullptr},
        {"Tenon’s capsule", "Tenon capsule", false, nullptr},
        {"Schlemm’s canal", "Schlemm canal", false, nullptr},
        {"Horner’s syndrome", "Horner syndrome", false, nullptr},
        {"Adie’s pupil", "Adie pupil", false, nullptr},
        {"Sjogren", "Sjögren", false, nullptr},
        {"Sjögren’s syndrome", "Sjögren syndrome", false, nullptr},
        {"Behcet", "Behçet", false, nullptr},
        {"Behçet’s disease", "Behçet disease", false, nullptr},
        {"Graves’ disease", "Graves disease", false, nullptr},
        {"Coats’ disease", "Coats disease", false, nullptr},
        {"Stargardt’s disease", "Stargardt disease", false, nullptr},
        {"flourescein", "fluorescein", true, nullptr},
        {"hemorrhag", "haemorrhag", true, nullptr},
        {"edema", "oedema", true, nullptr},
        {"fiber", "fibre", true, nullptr},
        {"anesthe", "anaesthe", true, nullptr},
        {"tumor", "tumour", true, nullptr},
        {"color", "colour", true, "colorectal"},
        {"center", "centre", true, nullptr},
        {"pediatric", "paediatric", true, "Pediatric Eye Disease Investigator Group"},
    };
    return forms;
}

// Collects all findings instead of stopping at the first, and reports a kind of problem at most
// once per field, however often it occurs there.
std::vector<StyleFinding> CheckHouseStyle(const ContentBank& bank) {
    std::vector<StyleFinding> out;
    std::map<std::string, std::pair<std::string, std::string>> stems;          // call → key, file
    std::map<std::array<std::string, 3>, std::pair<std::string, std::string>> optionSets;
    ForEachQuestion(bank, [&](Category c, const QuestionContent& q) {
        const std::string file = ContentBank::FileName(c);
        auto find = [&](const std::string& field, const std::string& problem) {
            out.push_back({file, q.name, field, problem});
        };
        for (const auto& f : TextFields(q)) {
            if (f.text.find('\'') != std::string::npos || f.text.find('"') != std::string::npos)
                find(f.name, "straight quote (write ’ ‘ “ ”)");
            if (!DesignedBlank(q.name, f.name)) {
                if (f.text.find("  ") != std::string::npos) find(f.name, "doubled space");
                if (f.text.front() == ' ' || f.text.back() == ' ') find(f.name, "leading or trailing space");
            }
            const std::string judged = TermText(q, f);
            for (const auto& term : TermForms())
                if (HasWordStart(judged, term))
                    find(f.name, std::string("write “") + term.write + "”, not “" + term.avoid + "”");
        }
        // The same question twice: a user who plays both categories meets it twice. Two questions
        // that share a key are one question shown twice by design.
        if (q.record == "MultipleChoiceQuestion") {
            // emplace leaves an existing entry alone, so with three equal texts the second and the
            // third are both reported against the first.
            auto [it, fresh] = stems.emplace(Lower(q.call), std::make_pair(q.name, file));
            if (!fresh && it->second.first != q.name)
                find("call", "same question text as " + it->second.first + " in " + it->second.second);
        }
        if (q.record == "MultipleChoiceQuestion" || q.record == "MultipleChoicePhotoQuestion") {
            std::array<std::string, 3> set{Lower(q.correctAns), Lower(q.falseAns1), Lower(q.falseAns2)};
            // Sorting makes the order of the answers irrelevant: two questions with the same three
            // options match even if they differ on which is correct.
            std::sort(set.begin(), set.end());
            auto [it, fresh] = optionSets.emplace(set, std::make_pair(q.name, file));
            if (!fresh && it->second.first != q.name)
                find("correctAns", "same three options as " + it->second.first + " in " + it->second.second);
        }
    });
    return out;
}

// Returns one row per category in table order, then a "bank" row with the totals. A row may have
// zero items, so a caller working out a percentage must allow for that.
std::vector<KeyLengthShare> KeyLongestShares(const ContentBank& bank) {
    std::vector<KeyLengthShare> out;
    KeyLengthShare all{"bank", 0, 0};
    for (const auto& row : CategoryTable()) {
        KeyLengthShare share{row.builderStem, 0, 0};
        for (int level = 1; level <= 5; ++level)
            for (int p = 1; p <= 6; ++p) {
                const QuestionContent& q = bank.At(row.category, level, p);
                if (q.record != "MultipleChoiceQuestion" && q.record != "MultipleChoicePhotoQuestion") continue;
                const size_t key = CodePoints(q.correctAns);
                ++share.items;
                // The correct answer must be strictly longer than both others: lengths 12, 9 and
                // 11 count, while 12, 12 and 9 are a tie and do not.
                if (key > CodePoints(q.falseAns1) && key > CodePoints(q.falseAns2)) ++share.longest;
            }
        all.longest += share.longest;
        all.items += share.items;
        out.push_back(share);
    }
    out.push_back(all);
    return out;
}

}  // namespace fovea
