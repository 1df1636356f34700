/*
 * Defines the data of four question kinds, the variant that holds one of them and the shared
 * pointer by which lists pass it on. MakeQuestion builds a record; NameOf and RecordName then read
 * it without the caller knowing its kind. The fields are not const themselves: a record stays
 * unchanged because QuestionPtr points to a const one.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/resources.h"
#include "state/enums.h"

namespace fovea {

// Plain question data; nothing changes after construction. The four kinds share no base: a
// record's kind is told by which alternative of QuestionRecord it is.

struct MultipleChoiceQuestion {
    MultipleChoiceQuestion(std::string name, std::string instructions, std::string call, std::string correctAns,
                           std::string falseAns1, std::string falseAns2, std::string explanation);
    std::string name;
    // Fixed by the kind and not a constructor argument, so it agrees with the variant alternative
    // that holds the record.
    QuestionType type = QuestionType::MultipleChoice;
    std::string instructions;
    std::string correctAns;
    std::string falseAns1;
    std::string falseAns2;
    std::string call;
    std::string explanation;
};

// Has no call; the image takes its place as third constructor argument.
struct MultipleChoicePhotoQuestion {
    MultipleChoicePhotoQuestion(std::string name, std::string instructions, ImageRef image, std::string correctAns,
                                std::string falseAns1, std::string falseAns2, std::string explanation);
    std::string name;
    QuestionType type = QuestionType::MultipleChoicePhoto;
    std::string instructions;
    ImageRef image = nullptr;
    std::string correctAns;
    std::string falseAns1;
    std::string falseAns2;
    std::string explanation;
};

struct FillTheGapQuestion {
    FillTheGapQuestion(std::string name, std::string instructions, ImageRef image, std::string ans1, std::string ans2,
                       std::string ans3, std::string ans4, std::string ans5, std::string ans6,
                       std::string explanation);
    std::string name;
    QuestionType type = QuestionType::FillTheGap;
    std::string instructions;
    ImageRef image = nullptr;
    std::string ans1, ans2, ans3, ans4, ans5, ans6;
    std::string explanation;
    const std::string& Ans(int n) const;  // n = 1..6
};

struct PairsQuestion {
    // The number of arguments selects the pair count: three leading strings plus two items per
    // pair, so 9, 11 or 13 strings make 3, 4 or 5 pairs.
    PairsQuestion(std::string name, std::string instructions, std::string call, std::string p1, std::string p2,
                  std::string p3, std::string p4, std::string p5, std::string p6);
    PairsQuestion(std::string name, std::string instructions, std::string call, std::string p1, std::string p2,
                  std::string p3, std::string p4, std::string p5, std::string p6, std::string p7, std::string p8);
    PairsQuestion(std::string name, std::string instructions, std::string call, std::string p1, std::string p2,
                  std::string p3, std::string p4, std::string p5, std::string p6, std::string p7, std::string p8,
                  std::string p9, std::string p10);
    std::string name;
    QuestionType type = QuestionType::Pairs;
    std::string instructions;
    std::string call;
    // Filled from the front: with pairNumber 4, pair1 to pair8 are set and the last two hold no
    // value.
    std::optional<std::string> pair1, pair2, pair3, pair4, pair5, pair6, pair7, pair8, pair9, pair10;
    // Each constructor replaces the 0 with 3, 4 or 5; items 1 to twice this number are in use.
    int32_t pairNumber = 0;
    // Item k (1..10); null beyond the items in use.
    const std::optional<std::string>& Item(int k) const;
};

using QuestionRecord = std::variant<MultipleChoiceQuestion, MultipleChoicePhotoQuestion, FillTheGapQuestion, PairsQuestion>;
// Lists hold shared references: a record lives as long as some list refers to it.
using QuestionPtr = std::shared_ptr<const QuestionRecord>;

// The reference points into q, so q must not be a temporary if the name is kept.
const std::string& NameOf(const QuestionRecord& q);
const char* RecordName(const QuestionRecord& q);  // "MultipleChoiceQuestion", ...

// T names the alternative and the arguments go to its constructor, so a count that fits none fails
// to compile. The record is built directly in the shared allocation, with no intermediate
// QuestionRecord to copy or move.
template <class T, class... Args>
QuestionPtr MakeQuestion(Args&&... args) {
    return std::make_shared<const QuestionRecord>(std::in_place_type<T>, std::forward<Args>(args)...);
}

}  // namespace fovea
