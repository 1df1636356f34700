#pragma once

#include <cstddef>
#include <vector>

#include "content/records.h"

namespace fovea {

class ContentBank;

inline constexpr size_t kReviewRunLength = 10;

// The deck's due questions the bank knows (a card of a question no longer in the bank waits;
// a later build may know it again), at most `limit` of them, mixed across categories: the
// longest-waiting card of each category in turn, categories in the order of their
// longest-waiting card.
std::vector<QuestionPtr> DueReviewQuestions(const ContentBank& bank, size_t limit = kReviewRunLength);
// How many due cards the bank knows.
int DueReviewCount(const ContentBank& bank);

}  // namespace fovea
