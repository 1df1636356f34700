#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "content/records.h"

namespace fovea {

// What kind of run a round is: it decides what a miss does to the review deck.
enum class RunKind { Level, Test, Favourites, Review };
const char* RunKindName(RunKind kind);  // "level", "test", "favourites", "review"

// One question of the round as the user first answered it.
struct RoundAnswer {
    QuestionPtr question;
    bool rightFirstTime = false;
    std::string firstAnswer;                // multiple choice and photo: the answer chosen
    std::array<std::string, 6> firstGaps{};  // fill the gap: the labels on gaps 1..6
    int pairsMismatches = 0;                // pairs: wrong picks before every pair was matched
};

// Every verdict of a run, as the answer history wants it.
struct CheckedAnswer {
    std::string question;
    bool right = false;
    bool firstTry = false;  // the question's first verdict in this round
    RunKind kind = RunKind::Level;
};

// The answers of the round in play, kept in memory until the next round begins: the
// level-complete screen's results and the round's review read it. The first verdict on a
// question is the one that counts; it reaches the review deck before the feedback shows.
class RoundRecord {
public:
    void Begin(RunKind kind);
    RunKind Kind() const { return kind; }

    // A check of a multiple-choice, photo or fill-the-gap answer.
    void Checked(const QuestionPtr& q, bool right, const std::string& given,
                 const std::array<std::string, 6>& gaps = {});
    // A wrong pick on a pairs question; the first one is the question's miss.
    void PairsMismatch(const QuestionPtr& q);
    // The last pair of a pairs question matched.
    void PairsDone(const QuestionPtr& q);

    int Questions() const { return static_cast<int>(answers.size()); }
    int RightFirstTime() const;
    const std::vector<RoundAnswer>& Answers() const { return answers; }  // in the order first answered
    // Missed ones first, each group in the order asked.
    std::vector<const RoundAnswer*> ForReview() const;

    // Told of every verdict (the answer history listens here).
    static inline std::function<bool(const CheckedAnswer&)> onChecked;  // false: not stored

private:
    // The entry of the question, made at its first verdict (`first` says whether it was).
    RoundAnswer& Entry(const QuestionPtr& q, bool& first);
    void Verdict(const QuestionPtr& q, bool right, bool first);

    RunKind kind = RunKind::Level;
    std::vector<RoundAnswer> answers;
};

}  // namespace fovea
