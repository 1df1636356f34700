#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace fovea {

// The spaced review of mistakes: a question answered wrong at its first try enters the deck,
// due a day later; each right answer in a review moves it to the next interval, and a right
// answer at the last one takes it out. A wrong answer in a review starts it again at a day.
// Times come from the world's clock; every change is written to the store at once.
class ReviewDeck {
public:
    ReviewDeck() = delete;

    static constexpr std::array<int32_t, 4> kIntervalDays{1, 3, 7, 21};

    // A miss: the card (new or not) is due one day from now, at the first interval. False when
    // the store refused the write (it has logged why).
    static bool Missed(const std::string& question);
    // A right answer in a review: the next interval, or out after the last. A question not in
    // the deck is left alone.
    static bool ReviewedRight(const std::string& question);

    static std::vector<ReviewCard> Cards();
    // Cards due now, the longest waiting first (ties by question).
    static std::vector<ReviewCard> DueCards();
    // The earliest due time of the deck; nothing when the deck is empty.
    static std::optional<int64_t> NextDue();
    static bool Clear();

    // After every change of the deck (the map's review button shows the new count).
    static inline std::function<void()> onChanged;

private:
    static void Changed();
};

}  // namespace fovea
