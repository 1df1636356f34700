#pragma once

#include <array>
#include <map>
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
    // Reads and checks every file in `dir` (an assets folder's "content"). On failure returns
    // one message naming the file, the question key and the field, and keeps nothing.
    std::optional<std::string> Load(const std::string& dir);
    bool IsLoaded() const { return loaded; }
    const QuestionContent& At(Category c, int level, int position) const;  // level, position 1-based
    // New records for one level, their images loaded through the world's resource loader.
    std::vector<QuestionPtr> BuildLevel(Category c, int level) const;

    // Where the questions of a name are, in Category, level and position order (a few names
    // are shared by two questions).
    struct Place {
        Category category;
        int level, position;
    };
    std::vector<Place> Find(const std::string& name) const;

    static std::string FileName(Category c);  // "<stem>.json"
    static constexpr const char* kDescriptionsFile = "descriptions.json";
    // The text alternative of a picture, by its resource path ("" when it has none). Every
    // picture a question shows has one, and it never names the answer or a label.
    const std::string& DescriptionOf(const std::string& imagePath) const;

private:
    bool loaded = false;
    std::array<std::array<std::array<QuestionContent, 6>, 5>, kCategoryCount> data{};
    std::map<std::string, std::string> descriptions;
};

}  // namespace fovea
