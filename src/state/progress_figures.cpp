/*
 * Stores each answer and turns the stored history into progress numbers. CountFigures sorts
 * answers by category and sums the categories into the overall figures, and WhenText words the age
 * of the latest one. Of the functions here only RecordAnswer goes to the world for its clock and
 * store.
 */
#include "state/progress_figures.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/world.h"
#include "state/categories.h"

namespace fovea {

bool RecordAnswer(const std::string& question, bool right, bool firstTry, const std::string& run) {
    auto& w = World::Current();
    return w.prefs.AppendAnswer({question, w.clock.Now(), right, firstTry, run});
}

int AnswerFigures::AccuracyPercent() const {
    if (firstTries <= 0) return -1;
    // 1 right of 3 first tries gives 33, 2 of 3 gives 67; the 100.0 keeps the division from
    // truncating.
    return static_cast<int>(std::lround(100.0 * firstRight / firstTries));
}

ProgressFigures CountFigures(const AnswerHistory& history) {
    ProgressFigures out;
    // Sets, because a question can be in the folded tallies and again in the entries but counts as
    // seen once.
    std::array<std::set<std::string>, kCategoryCount> seen;
    auto add = [&](const std::string& question, int firstTries, int firstRight, int64_t last) {
        auto c = CategoryOfQuestionKey(question);
        if (!c) return;
        AnswerFigures& f = out.categories[static_cast<size_t>(ToInt(*c))];
        seen[static_cast<size_t>(ToInt(*c))].insert(question);
        f.firstTries += firstTries;
        f.firstRight += firstRight;
        f.last = std::max(f.last, last);
    };
    for (const AnswerTally& t : history.folded)
        if (t.answers > 0) add(t.question, t.firstTries, t.firstRight, t.last);
    for (const AnswerEntry& e : history.entries) add(e.question, e.firstTry ? 1 : 0, e.firstTry && e.right ? 1 : 0, e.time);
    for (size_t i = 0; i < out.categories.size(); ++i) {
        AnswerFigures& f = out.categories[i];
        f.seen = static_cast<int>(seen[i].size());
        out.overall.seen += f.seen;
        out.overall.firstTries += f.firstTries;
        out.overall.firstRight += f.firstRight;
        out.overall.last = std::max(out.overall.last, f.last);
    }
    return out;
}

std::string WhenText(int64_t last, int64_t now) {
    if (last <= 0) return "never";
    // Rounds down below zero too. Calendar days count, not hours: 86399 seen from 86400 is
    // "yesterday".
    auto day = [](int64_t t) { return t >= 0 ? t / 86400 : (t - 86399) / 86400; };
    const int64_t days = day(now) - day(last);
    if (days <= 0) return "today";
    if (days == 1) return "yesterday";
    return std::to_string(days) + " days ago";
}

}  // namespace fovea
