/*
 * Keeps two app-wide singletons: the current selection in GameManager and one progress number per
 * category in CategoryLevelProgress. On creation GameManager copies the stored levels into the
 * record, and SavePlayerPrefs sends the current category's level back through PlayerPrefManager.
 * Field ties a Category to its member, and loading, reading and resetting go through it.
 */
#include "state/game_manager.h"

#include <array>

#include "platform/singleton.h"
#include "state/categories.h"
#include "state/player_pref_manager.h"

namespace fovea {

GameManager* GameManager::GM = nullptr;
CategoryLevelProgress* CategoryLevelProgress::CLP = nullptr;

GameManager::~GameManager() { ReleaseSingleton(GM, this); }

void GameManager::OnCreate() {
    RegisterSingleton(GM, this, true);
    // Also when this copy has just destroyed itself: the load refreshes the progress record.
    GetPlayerPrefs();
}

int32_t GameManager::QuestionsPerLevel() {
    // Overwrites whatever the field held, so the field and the answer agree after each call.
    questionsPerLevel = 6;
    return 6;
}

void GameManager::GetPlayerPrefs() {
    auto* clp = CategoryLevelProgress::CLP;
    // Without a progress record the load is skipped, so the record has to be registered before
    // GameManager is created.
    if (!clp) return;
    for (const auto& row : CategoryTable()) *clp->Field(row.category) = PlayerPrefManager::GetLevel(row.category);
}

void GameManager::SavePlayerPrefs() {
    // With test mode enabled the stored progress stays as it was.
    if (testMode != TestMode::Disabled) return;
    if (!IsCategory(currentCategory)) return;
    PlayerPrefManager::SetLevel(currentCategory);
}

CategoryLevelProgress::~CategoryLevelProgress() { ReleaseSingleton(CLP, this); }

void CategoryLevelProgress::OnCreate() { RegisterSingleton(CLP, this, true); }

int32_t* CategoryLevelProgress::Field(Category c) {
    // Pointers to members in Category order: value 4 picks ConjunctivaLVL, value 5 CorneaLVL. A
    // new category needs its entry at the index equal to its value.
    static constexpr std::array<int32_t CategoryLevelProgress::*, kCategoryCount> fields{
        &CategoryLevelProgress::BasicsLVL,          &CategoryLevelProgress::Basics2LVL,
        &CategoryLevelProgress::LacrimalLVL,        &CategoryLevelProgress::OrbitLVL,
        &CategoryLevelProgress::ConjunctivaLVL,     &CategoryLevelProgress::CorneaLVL,
        &CategoryLevelProgress::EpiscleraLVL,       &CategoryLevelProgress::LensLVL,
        &CategoryLevelProgress::GlaucomaLVL,        &CategoryLevelProgress::UveitisLVL,
        &CategoryLevelProgress::OcularTumorsLVL,    &CategoryLevelProgress::RetinalVascularLVL,
        &CategoryLevelProgress::AcquiredMacularLVL, &CategoryLevelProgress::HereditaryFundusLVL,
        &CategoryLevelProgress::RetinalDetachmentLVL, &CategoryLevelProgress::StrabismusLVL,
        &CategoryLevelProgress::NeuroLVL,           &CategoryLevelProgress::MedicationLVL,
        &CategoryLevelProgress::TraumaLVL,
    };
    if (!IsCategory(c)) return nullptr;
    return &(this->*fields[static_cast<size_t>(ToInt(c))]);
}

int32_t CategoryLevelProgress::LevelOf(Category c) {
    int32_t* f = Field(c);
    return f ? *f : 0;
}

void CategoryLevelProgress::ResetLevelProgress() {
    // Resets only the record in memory; the stored preferences are not touched here.
    for (const auto& row : CategoryTable()) *Field(row.category) = 1;
}

int32_t CategoryLevelProgress::CategoryLevelProgressListReturner(const std::string& name) {
    // Every field but the last is matched by name; anything else answers the last field.
    for (int i = 0; i < kCategoryCount - 1; ++i) {
        auto c = static_cast<Category>(i);
        // Compares with the progress key, so "Basics2LVL" finds Eyelid's field at index 1.
        if (name == NamesOf(c).progressKey) return *Field(c);
    }
    return TraumaLVL;
}

void CategoryLevelProgress::CategoryCompleted() { CategorCompleted(); }

void CategoryLevelProgress::CategorCompleted() {
    if (onCategoryCompleted) onCategoryCompleted();
}

}  // namespace fovea

