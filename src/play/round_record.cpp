#include "play/round_record.h"

#include "state/player_pref_manager.h"
#include "state/review_deck.h"

namespace fovea {

const char* RunKindName(RunKind kind) {
    switch (kind) {
        case RunKind::Level: return "level";
        case RunKind::Test: return "test";
        case RunKind::Favourites: return "favourites";
        case RunKind::Review: return "review";
    }
    return "level";
}

void RoundRecord::Begin(RunKind k) {
    kind = k;
    answers.clear();
}

RoundAnswer& RoundRecord::Entry(const QuestionPtr& q, bool& first) {
    // Told apart by name: a requeued question is the same record, but a level built twice
    // (a test across levels) makes a new one of the same question.
    const std::string& name = NameOf(*q);
    for (auto& a : answers)
        if (NameOf(*a.question) == name) {
            first = false;
            return a;
        }
    first = true;
    answers.push_back({q});
    return answers.back();
}

void RoundRecord::Verdict(const QuestionPtr& q, bool right, bool first) {
    // A refused write is told once, with the reason of the first one refused.
    bool told = false;
    auto stored = [&](bool ok) {
        if (!ok && !told) PlayerPrefManager::ReportSaveFailure();
        told = told || !ok;
    };
    if (first) {
        // Written before the feedback shows: a kill right after a miss keeps it in the deck.
        if (!right)
            stored(ReviewDeck::Missed(NameOf(*q)));
        else if (kind == RunKind::Review)
            stored(ReviewDeck::ReviewedRight(NameOf(*q)));
    }
    if (onChecked) stored(onChecked({NameOf(*q), right, first, kind}));
}

void RoundRecord::Checked(const QuestionPtr& q, bool right, const std::string& given,
                          const std::array<std::string, 6>& gaps) {
    if (!q) return;
    bool first = false;
    RoundAnswer& a = Entry(q, first);
    if (first) {
        a.rightFirstTime = right;
        a.firstAnswer = given;
        a.firstGaps = gaps;
    }
    Verdict(q, right, first);
}

void RoundRecord::PairsMismatch(const QuestionPtr& q) {
    if (!q) return;
    bool first = false;
    RoundAnswer& a = Entry(q, first);
    ++a.pairsMismatches;
    // Only the question's first verdict goes to the deck; a later pick of the same question is
    // not a first try any more.
    Verdict(q, false, first);
}

void RoundRecord::PairsDone(const QuestionPtr& q) {
    if (!q) return;
    bool first = false;
    RoundAnswer& a = Entry(q, first);
    if (first) a.rightFirstTime = true;
    Verdict(q, true, first);
}

int RoundRecord::RightFirstTime() const {
    int n = 0;
    for (auto& a : answers) n += a.rightFirstTime;
    return n;
}

std::vector<const RoundAnswer*> RoundRecord::ForReview() const {
    std::vector<const RoundAnswer*> out;
    for (bool missed : {true, false})
        for (auto& a : answers)
            if (a.rightFirstTime != missed) out.push_back(&a);
    return out;
}

}  // namespace fovea
