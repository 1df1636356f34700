/*
 * Constructs the four question records and reads parts of them back by number or through the
 * variant. The constructors take strings by value and move them into the fields, so temporaries
 * are not copied again. Ans, Item and NameOf return references, so the record has to outlive their
 * use.
 */
#include "content/records.h"

namespace fovea {

// The call is the third argument, but its field is declared after the answers and is initialised
// in that order. Each parameter is moved into a single field, so the difference does not matter.
MultipleChoiceQuestion::MultipleChoiceQuestion(std::string n, std::string i, std::string q, std::string a,
                                               std::string b, std::string c, std::string e)
    : name(std::move(n)), instructions(std::move(i)), correctAns(std::move(a)), falseAns1(std::move(b)),
      falseAns2(std::move(c)), call(std::move(q)), explanation(std::move(e)) {}

MultipleChoicePhotoQuestion::MultipleChoicePhotoQuestion(std::string n, std::string i, ImageRef img, std::string a,
                                                         std::string b, std::string c, std::string e)
    : name(std::move(n)), instructions(std::move(i)), image(img), correctAns(std::move(a)), falseAns1(std::move(b)),
      falseAns2(std::move(c)), explanation(std::move(e)) {}

FillTheGapQuestion::FillTheGapQuestion(std::string n, std::string i, ImageRef img, std::string a1, std::string a2,
                                       std::string a3, std::string a4, std::string a5, std::string a6, std::string e)
    : name(std::move(n)), instructions(std::move(i)), image(img), ans1(std::move(a1)), ans2(std::move(a2)),
      ans3(std::move(a3)), ans4(std::move(a4)), ans5(std::move(a5)), ans6(std::move(a6)), explanation(std::move(e)) {}

const std::string& FillTheGapQuestion::Ans(int n) const {
    switch (n) {
        case 1: return ans1;
        case 2: return ans2;
        case 3: return ans3;
        case 4: return ans4;
        case 5: return ans5;
        // Any number other than 1 to 5 ends here, so 0 or 7 gives ans6 just as 6 does.
        default: return ans6;
    }
}

// Leaves pair7 to pair10 without a value, so Item(7) is empty for three pairs.
PairsQuestion::PairsQuestion(std::string n, std::string i, std::string c, std::string p1, std::string p2,
                             std::string p3, std::string p4, std::string p5, std::string p6)
    : name(std::move(n)), instructions(std::move(i)), call(std::move(c)), pair1(std::move(p1)), pair2(std::move(p2)),
      pair3(std::move(p3)), pair4(std::move(p4)), pair5(std::move(p5)), pair6(std::move(p6)), pairNumber(3) {}

PairsQuestion::PairsQuestion(std::string n, std::string i, std::string c, std::string p1, std::string p2,
                             std::string p3, std::string p4, std::string p5, std::string p6, std::string p7,
                             std::string p8)
    : PairsQuestion(std::move(n), std::move(i), std::move(c), std::move(p1), std::move(p2), std::move(p3),
                    std::move(p4), std::move(p5), std::move(p6)) {
    // A delegating constructor cannot initialise members itself, so the extra items are assigned
    // after the shorter one has run.
    pair7 = std::move(p7);
    pair8 = std::move(p8);
    pairNumber = 4;
}

PairsQuestion::PairsQuestion(std::string n, std::string i, std::string c, std::string p1, std::string p2,
                             std::string p3, std::string p4, std::string p5, std::string p6, std::string p7,
                             std::string p8, std::string p9, std::string p10)
    : PairsQuestion(std::move(n), std::move(i), std::move(c), std::move(p1), std::move(p2), std::move(p3),
                    std::move(p4), std::move(p5), std::move(p6), std::move(p7), std::move(p8)) {
    pair9 = std::move(p9);
    pair10 = std::move(p10);
    // Runs last in the chain: pairNumber goes from 3 to 4 to 5.
    pairNumber = 5;
}

const std::optional<std::string>& PairsQuestion::Item(int k) const {
    // Static, so the reference returned for an out-of-range k stays valid.
    static const std::optional<std::string> none;
    switch (k) {
        case 1: return pair1;
        case 2: return pair2;
        case 3: return pair3;
        case 4: return pair4;
        case 5: return pair5;
        case 6: return pair6;
        case 7: return pair7;
        case 8: return pair8;
        case 9: return pair9;
        case 10: return pair10;
        default: return none;
    }
}

const std::string& NameOf(const QuestionRecord& q) {
    // The explicit return type keeps the reference; without it the lambda would return a copy, and
    // NameOf a reference to a dead temporary.
    return std::visit([](const auto& r) -> const std::string& { return r.name; }, q);
}

const char* RecordName(const QuestionRecord& q) {
    // Must follow the order of alternatives in QuestionRecord, since index() picks the name:
    // FillTheGapQuestion is 2.
    static const char* const names[] = {"MultipleChoiceQuestion", "MultipleChoicePhotoQuestion", "FillTheGapQuestion",
                                        "PairsQuestion"};
    return names[q.index()];
}

}  // namespace fovea
