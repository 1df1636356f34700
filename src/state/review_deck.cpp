/*
 * Moves cards through the review intervals by rewriting the world's preferences, which hold the
 * deck; nothing is cached here. Each write is followed by the change callback, even when the store
 * refused it, so a listener should read the deck again instead of assuming a change.
 */
#include "state/review_deck.h"

#include <algorithm>

#include "platform/world.h"

namespace fovea {

namespace {

int64_t Now() { return World::Current().clock.Now(); }

std::optional<ReviewCard> Find(const std::string& question) {
    for (auto& c : World::Current().prefs.ReviewCards())
        if (c.question == question) return c;
    return std::nullopt;
}

}  // namespace

void ReviewDeck::Changed() {
    if (onChanged) onChanged();
}

bool ReviewDeck::Missed(const std::string& question) {
    bool ok = World::Current().prefs.PutReviewCard({question, 0, Now() + kIntervalDays[0] * Clock::kDay});
    Changed();
    return ok;
}

bool ReviewDeck::ReviewedRight(const std::string& question) {
    auto card = Find(question);
    if (!card) return true;
    // A step out of range (a hand-edited file) counts as the last: one more right answer ends it.
    int32_t next = std::clamp<int32_t>(card->step, 0, kIntervalDays.size() - 1) + 1;
    auto& prefs = World::Current().prefs;
    // Step 0 becomes 1, due in 3 days; step 3 becomes 4, past the last index, so the card is
    // removed. A step of 9 is first clamped to 3 and leaves the same way.
    bool ok = next >= static_cast<int32_t>(kIntervalDays.size())
                  ? prefs.RemoveReviewCard(question)
                  : prefs.PutReviewCard({question, next, Now() + kIntervalDays[next] * Clock::kDay});
    Changed();
    return ok;
}

std::vector<ReviewCard> ReviewDeck::Cards() { return World::Current().prefs.ReviewCards(); }

std::vector<ReviewCard> ReviewDeck::DueCards() {
    // Read once, so that all cards are judged against the same moment.
    const int64_t now = Now();
    std::vector<ReviewCard> due;
    for (auto& c : Cards())
        if (c.due <= now) due.push_back(c);
    std::stable_sort(due.begin(), due.end(), [](const ReviewCard& a, const ReviewCard& b) { return a.due < b.due; });
    return due;
}

std::optional<int64_t> ReviewDeck::NextDue() {
    std::optional<int64_t> next;
    for (auto& c : Cards())
        if (!next || c.due < *next) next = c.due;
    return next;
}

bool ReviewDeck::Clear() {
    bool ok = World::Current().prefs.ReplaceReviewCards({});
    Changed();
    return ok;
}

}  // namespace fovea
