#pragma once

#include <string>
#include <vector>

#include "content/bank.h"

namespace fovea {

// The rules of docs/content-style.md that a program can judge. The bank's key-table checks refuse
// content that the app cannot run; these findings are about how the questions read, so the app
// still runs with them and `--check-content` fails on them.
struct StyleFinding {
    std::string file, key, field, problem;
    std::string Message() const;  // "<file>: question <key>: field <field>: <problem>"
};

std::vector<StyleFinding> CheckHouseStyle(const ContentBank& bank);

// One form per term: the form the style's table rejects and the one it asks for. Kept in step
// with the table in docs/content-style.md.
struct TermForm {
    const char* avoid;
    const char* write;
    bool anyCase;        // US spellings are caught at the start of a sentence too
    const char* except;  // a word that starts with `avoid` and is right as it is, or nullptr
};
const std::vector<TermForm>& TermForms();

// How often the key is the longest of the three options (strictly longer than both distractors,
// in characters), per category and for the whole bank: a share far above a third lets a
// test-wise candidate guess.
struct KeyLengthShare {
    std::string category;  // builder stem; "bank" for the whole
    int longest = 0, items = 0;
};
std::vector<KeyLengthShare> KeyLongestShares(const ContentBank& bank);

}  // namespace fovea
