#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/prefs.h"
#include "state/enums.h"

namespace fovea {

// Appends one answer to the stored history, timed by the world's clock; `run` names the kind
// of run ("level", "test", "favourites", "review"). False when the store refused it (it has
// logged why; the caller tells the user); the run goes on.
bool RecordAnswer(const std::string& question, bool right, bool firstTry, const std::string& run);

// What the progress page shows, counted from the answer history (entries and folded counts).
struct AnswerFigures {
    int seen = 0;        // distinct questions answered at least once
    int firstTries = 0;  // answers that were a question's first in its run
    int firstRight = 0;  // of those, the right ones
    int64_t last = 0;    // the latest answer's time; 0: never
    // Whole percent of first tries that were right; -1 with no first try yet.
    int AccuracyPercent() const;
};

struct ProgressFigures {
    std::array<AnswerFigures, kCategoryCount> categories{};
    AnswerFigures overall;
};

// Questions whose key belongs to no category are left out.
ProgressFigures CountFigures(const AnswerHistory& history);

// "today", "yesterday", "3 days ago", "never" (last = 0), as days on the clock's UTC calendar.
std::string WhenText(int64_t last, int64_t now);

}  // namespace fovea
