#pragma once

namespace fovea {

class Object;

// The round's results on the level-complete screen (right first time, a test's score) and its
// review: every question of the round, the missed ones first, with the first answer given, the
// right one and the explanation. Build after the quiz screens; wire after them too.
void BuildRoundReview(Object& root);
void WireRoundReview(Object& root);

}  // namespace fovea
