#pragma once

#include <cstdint>
#include <vector>

#include "content/records.h"
#include "platform/object.h"
#include "state/enums.h"

namespace fovea {

class ContentBank;

// Holds the questions of the run in progress and hands them out one at a time, at random.
class QuestionPool : public Behaviour {
public:
    static QuestionPool* QP;
    ~QuestionPool() override;

    // Where the level builders take their questions from (the running app's, set by the scene).
    const ContentBank* bank = nullptr;
    void OnCreate() override;

    std::vector<QuestionPtr> availableQuestions;
    std::vector<QuestionPtr> testList;
    std::vector<QuestionPtr> favoriteList;
    int32_t randomIndex = 0;

    void addQuestionToAvailableQuestionsList(QuestionPtr questionToAdd);
    void addToQuestionLists(QuestionPtr questionToAdd);
    // Null (with an error line) when the run's list is empty; callers never let that happen.
    QuestionPtr GetAvailableQuestion();
    void FillTestList();
    void FillFavoritesList();
    int32_t CheckAvailableQuestionCount() const { return static_cast<int32_t>(availableQuestions.size()); }

    // Appends the six questions of one level of the bank (level 1..5).
    void AppendLevel(Category category, int level);
    // Calls the builder CreateQuestionPool<stem>Lvl<level>; false when there is none.
    bool CallBuilder(Category category, int level);

#define FOVEA_BUILDERS(Stem, Cat)                                            \
    void CreateQuestionPool##Stem##Lvl1() { AppendLevel(Category::Cat, 1); } \
    void CreateQuestionPool##Stem##Lvl2() { AppendLevel(Category::Cat, 2); } \
    void CreateQuestionPool##Stem##Lvl3() { AppendLevel(Category::Cat, 3); } \
    void CreateQuestionPool##Stem##Lvl4() { AppendLevel(Category::Cat, 4); } \
    void CreateQuestionPool##Stem##Lvl5() { AppendLevel(Category::Cat, 5); }
    FOVEA_BUILDERS(Basics, Basics)
    FOVEA_BUILDERS(Eyelids, Eyelid)
    FOVEA_BUILDERS(Lacrimal, Lacrimal)
    FOVEA_BUILDERS(Orbit, Orbit)
    FOVEA_BUILDERS(Conjunctiva, Conjunctiva)
    FOVEA_BUILDERS(Cornea, Cornea)
    FOVEA_BUILDERS(Episclera, Episclera)
    FOVEA_BUILDERS(Lens, Lens)
    FOVEA_BUILDERS(Glaucoma, Glaucoma)
    FOVEA_BUILDERS(Uveitis, Uveitis)
    FOVEA_BUILDERS(OcularTumors, OcularTumors)
    FOVEA_BUILDERS(RetinalVascular, RetinalVascular)
    FOVEA_BUILDERS(AcquiredMacular, AcquiredMacular)
    FOVEA_BUILDERS(HereditaryFundus, HereditaryFundus)
    FOVEA_BUILDERS(RetinalDetachment, RetinalDetachment)
    FOVEA_BUILDERS(Strabismus, Strabismus)
    FOVEA_BUILDERS(Neuro, Neuro)
    FOVEA_BUILDERS(Medication, Medication)
    FOVEA_BUILDERS(Trauma, Trauma)
#undef FOVEA_BUILDERS
};

}  // namespace fovea
