/*
 * Works out which bank levels a run draws on from its category, its level and the test switch, by
 * linear search through small fixed tables. A test in Eyelid or Lacrimal looks in that category's
 * own rows first and falls back to the standard rows for a level those lack. Other requests go
 * straight to the standard rows.
 */
#include "play/level_sets.h"

namespace fovea {

namespace {

struct Row {
    Level level;
    std::vector<int> normal;
    std::vector<int> test;
};

// A test at level n normally covers the levels already passed, 1 to n-1.
const std::vector<Row>& StandardRows() {
    // Level one has nothing before it, so its test covers level 1 itself. AllLevelsCompleted has
    // levels only for a test.
    static const std::vector<Row> rows{
        {Level::one, {1}, {1}},
        {Level::two, {2}, {1}},
        {Level::three, {3}, {1, 2}},
        {Level::four, {4}, {1, 2, 3}},
        {Level::five, {5}, {1, 2, 3, 4}},
        {Level::AllLevelsCompleted, {}, {1, 2, 3, 4, 5}},
        {Level::favorite, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    return rows;
}

struct TestException {
    Level level;
    std::vector<int> test;
};

// Eyelid tests take in the current level too, called first; Lacrimal only at levels 2 and 3.
const std::vector<TestException>& EyelidTests() {
    static const std::vector<TestException> rows{
        {Level::two, {2, 1}},
        {Level::three, {3, 1, 2}},
        {Level::four, {4, 1, 2, 3}},
        {Level::five, {5, 1, 2, 3, 4}},
    };
    return rows;
}

const std::vector<TestException>& LacrimalTests() {
    static const std::vector<TestException> rows{
        {Level::two, {2, 1}},
        {Level::three, {3, 1, 2}},
        {Level::four, {1, 2, 3}},
        {Level::five, {1, 2, 3, 4}},
    };
    return rows;
}

}  // namespace

std::vector<int> LevelSetFor(Category category, Level level, TestMode testMode) {
    if (!IsCategory(category)) return {};
    const bool test = testMode == TestMode::Enabled;
    if (test && (category == Category::Eyelid || category == Category::Lacrimal)) {
        // Level::favorite has no exception row, so an Eyelid test there drops through to the
        // standard {1, 2, 3, 4, 5}.
        for (const auto& row : category == Category::Eyelid ? EyelidTests() : LacrimalTests())
            if (row.level == level) return row.test;
    }
    for (const auto& row : StandardRows())
        if (row.level == level) return test ? row.test : row.normal;
    return {};
}

}  // namespace fovea
