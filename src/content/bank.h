#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "content/records.h"
#include "state/enums.h"

namespace fovea {

// The text of one question as the content files hold it.
struct QuestionContent {
    std::string record;
    std::string name, instructions, call, correctAns, falseAns1, falseAns2, explanation, image;
    std::array<std::string, 6> ans;
    std::vector<std::string> pairs;  // 2 × pairNumber items
    int pairNumber = 0;
};

// The 570 questions, read from one JSON file per category and checked against the key table.
// Records are built afresh from this data each time a level builder runs.
class ContentBank {
public:
    // Reads and checks every file in `dir`. On failure returns one message naming the file,
    // the question key and the field, and keeps nothing.
    std::optional<std::string> Load(const std::string& dir);
    bool IsLoaded() const { return loaded; }
    const QuestionContent& At(Category c, int level, int position) const;  // level, position 1-based
    // New records for one level, their images loaded through the world's resource loader.
    std::vector<QuestionPtr> BuildLevel(Category c, int level) const;

    static std::string FileName(Category c);  // "<stem>.json"

private:
    bool loaded = false;
    std::array<std::array<std::array<QuestionContent, 6>, 5>, kCategoryCount> data{};
};

// The bank of the running app: the content of its assets folder's "content" directory, read
// once per folder (a world on another folder reads that one instead).
ContentBank& Bank();

// Reads the bank of `assetsDir` now, if it is not already the one held. The message names the
// file, question and field of the first fault; start-up stops on it.
std::optional<std::string> LoadBank(const std::string& assetsDir);
// The same for a content folder of its own (tests run on generated content).
std::optional<std::string> LoadBankFolder(const std::string& folder);

}  // namespace fovea
