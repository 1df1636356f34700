#include "play/review_run.h"

#include <map>

#include "content/bank.h"
#include "state/review_deck.h"

namespace fovea {

namespace {

struct DueCard {
    std::string name;
    std::vector<ContentBank::Place> places;
};

// Due cards the bank knows, grouped by the category of their first question; groups in the
// order of their longest-waiting card, cards in due order.
std::vector<std::vector<DueCard>> DueByCategory(const ContentBank& bank) {
    std::vector<std::vector<DueCard>> groups;
    std::map<int, size_t> groupOf;
    for (auto& card : ReviewDeck::DueCards()) {
        auto places = bank.Find(card.question);
        if (places.empty()) continue;
        const int c = static_cast<int>(places.front().category);
        auto [it, fresh] = groupOf.emplace(c, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back({card.question, std::move(places)});
    }
    return groups;
}

}  // namespace

std::vector<QuestionPtr> DueReviewQuestions(const ContentBank& bank, size_t limit) {
    auto groups = DueByCategory(bank);
    std::vector<QuestionPtr> out;
    for (size_t round = 0; out.size() < limit; ++round) {
        bool any = false;
        for (auto& group : groups) {
            if (round >= group.size() || out.size() >= limit) continue;
            any = true;
            // A name shared by two questions brings both, as a favourite does.
            for (auto& place : group[round].places) {
                if (out.size() >= limit) break;
                auto level = bank.BuildLevel(place.category, place.level);
                if (static_cast<size_t>(place.position - 1) < level.size())
                    out.push_back(level[static_cast<size_t>(place.position - 1)]);
            }
        }
        if (!any) break;
    }
    return out;
}

int DueReviewCount(const ContentBank& bank) {
    int n = 0;
    for (auto& group : DueByCategory(bank)) n += static_cast<int>(group.size());
    return n;
}

}  // namespace fovea
