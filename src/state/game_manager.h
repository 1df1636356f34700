#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "state/enums.h"

namespace fovea {

// The current selection and the fixed quiz constants; lives as long as the app.
class GameManager : public Behaviour {
public:
    static GameManager* GM;
    ~GameManager() override;

    Category currentCategory = Category::Basics;
    Level currentLevel = static_cast<Level>(0);
    TestMode testMode = TestMode::Disabled;
    InternetConnection internetConnection = InternetConnection::Off;
    int32_t questionsPerLevel = 0;
    int32_t maxNumberOfLevels = 6;
    std::vector<Category> categoryList{Category::Basics, Category::Eyelid, Category::Lacrimal};

    int32_t QuestionsPerLevel();
    void SavePlayerPrefs();
    void OnCreate() override;

private:
    void GetPlayerPrefs();
};

// The progress value (1..6) of each of the 19 categories.
class CategoryLevelProgress : public Behaviour {
public:
    static CategoryLevelProgress* CLP;
    ~CategoryLevelProgress() override;

    int32_t BasicsLVL = 1;
    int32_t Basics2LVL = 1;
    int32_t LacrimalLVL = 1;
    int32_t OrbitLVL = 1;
    int32_t ConjunctivaLVL = 1;
    int32_t CorneaLVL = 1;
    int32_t EpiscleraLVL = 1;
    int32_t LensLVL = 1;
    int32_t GlaucomaLVL = 1;
    int32_t UveitisLVL = 1;
    int32_t OcularTumorsLVL = 1;
    int32_t RetinalVascularLVL = 1;
    int32_t AcquiredMacularLVL = 1;
    int32_t HereditaryFundusLVL = 1;
    int32_t RetinalDetachmentLVL = 1;
    int32_t StrabismusLVL = 1;
    int32_t NeuroLVL = 1;
    int32_t MedicationLVL = 1;
    int32_t TraumaLVL = 1;

    // The field of a category (Category value i ↔ field i); null outside the 19.
    int32_t* Field(Category c);
    int32_t LevelOf(Category c);  // 0 outside the 19

    void ResetLevelProgress();
    int32_t CategoryLevelProgressListReturner(const std::string& name);
    void CategoryCompleted();
    // Runs onCategoryCompleted (the screens show the category-completed notice).
    void CategorCompleted();
    std::function<void()> onCategoryCompleted;

    void OnCreate() override;
};

}  // namespace fovea
