/*
 * Condenses the oldest answers into one running total per question, so the entry list shrinks to
 * its last `keep` items.
 */
#include <algorithm>
#include <map>

#include "platform/prefs.h"

namespace fovea {

void AnswerHistory::FoldOldest(size_t keep) {
    if (entries.size() <= keep) return;
    const size_t fold = entries.size() - keep;
    std::map<std::string, AnswerTally> tallies;
    // Earlier totals go in first so new counts add to them. With 5 entries and `keep` 3, the first
    // 2 are folded.
    for (auto& t : folded) tallies[t.question] = t;
    for (size_t i = 0; i < fold; ++i) {
        const AnswerEntry& e = entries[i];
        AnswerTally& t = tallies[e.question];
        t.question = e.question;
        t.answers += 1;
        t.right += e.right ? 1 : 0;
        t.firstTries += e.firstTry ? 1 : 0;
        t.firstRight += e.firstTry && e.right ? 1 : 0;
        t.last = std::max(t.last, e.time);
    }
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(fold));
    folded.clear();
    for (auto& [question, t] : tallies) folded.push_back(t);
}

}  // namespace fovea
