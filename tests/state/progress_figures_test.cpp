// The progress page's figures as counted from the answer history.
#include <gtest/gtest.h>

#include "state/categories.h"
#include "state/progress_figures.h"

namespace fovea {
namespace {

TEST(QuestionKeys, ACategoryIsItsPrefixFollowedByDigitsOnly) {
    struct Case {
        const char* key;
        std::optional<Category> category;
    } cases[] = {
        {"bas11", Category::Basics},  {"lids12", Category::Eyelid}, {"lens3", Category::Lens},
        {"rev56", Category::RetinalVascular}, {"tra552", Category::Trauma},
        {"lid12", std::nullopt},  // no category has this prefix
        {"bas", std::nullopt},    // a prefix alone
        {"bas1x", std::nullopt},  {"Bas11", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CategoryOfQuestionKey(c.key), c.category) << c.key;
}

TEST(ProgressFigures, CountEntriesAndFoldedCountsTogether) {
    AnswerHistory h;
    h.folded = {{"bas11", 3, 2, 2, 1, 100}, {"nokey1", 5, 5, 5, 5, 900}};
    h.entries = {
        {"bas11", 200, false, true, "level"},  // seen again: counted once
        {"bas11", 210, true, false, "level"},  // a second try counts for nothing but the time
        {"bas12", 220, true, true, "test"},
        {"lens3", 150, true, true, "favourites"},
        {"nokey1", 999, true, true, "level"},  // belongs to no category: left out everywhere
    };
    ProgressFigures f = CountFigures(h);
    const AnswerFigures& basics = f.categories[0];
    EXPECT_EQ(basics.seen, 2);
    EXPECT_EQ(basics.firstTries, 4);
    EXPECT_EQ(basics.firstRight, 2);
    EXPECT_EQ(basics.last, 220);
    EXPECT_EQ(basics.AccuracyPercent(), 50);
    const AnswerFigures& lens = f.categories[static_cast<size_t>(ToInt(Category::Lens))];
    EXPECT_EQ(lens.seen, 1);
    EXPECT_EQ(lens.AccuracyPercent(), 100);
    EXPECT_EQ(f.categories[1].AccuracyPercent(), -1) << "no first try: no accuracy";
    EXPECT_EQ(f.categories[1].last, 0);
    EXPECT_EQ(f.overall.seen, 3);
    EXPECT_EQ(f.overall.firstTries, 5);
    EXPECT_EQ(f.overall.firstRight, 3);
    EXPECT_EQ(f.overall.AccuracyPercent(), 60);
    EXPECT_EQ(f.overall.last, 220);
}

TEST(ProgressFigures, AccuracyRoundsToWholePercent) {
    struct Case {
        int tries, right, percent;
    } cases[] = {{3, 2, 67}, {3, 1, 33}, {8, 1, 13}, {200, 1, 1}, {201, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    for (const auto& c : cases) {
        AnswerFigures f;
        f.firstTries = c.tries;
        f.firstRight = c.right;
        EXPECT_EQ(f.AccuracyPercent(), c.percent) << c.right << " of " << c.tries;
    }
}

TEST(ProgressFigures, WhenTextCountsCalendarDaysInUtc) {
    const int64_t day = 86400, noon = 20000 * day + day / 2;
    struct Case {
        int64_t last, now;
        const char* text;
    } cases[] = {
        {0, noon, "never"},
        {noon - 60, noon, "today"},
        {20000 * day, 20000 * day + day - 1, "today"},  // first and last second of one day
        {20000 * day - 1, 20000 * day, "yesterday"},    // one second, across midnight
        {noon - 3 * day, noon, "3 days ago"},
        {noon + day, noon, "today"},  // a time ahead of the clock (moved back) is not "-1 days"
    };
    for (const auto& c : cases) EXPECT_EQ(WhenText(c.last, c.now), c.text) << c.last << " at " << c.now;
}

}  // namespace
}  // namespace fovea
