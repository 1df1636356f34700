/*
 * Handles the buttons that start a run of questions. Each launcher settles the category, level and
 * test mode in the shared GameManager, hides the lesson map and then calls
 * InitializeQuestionDisplayer. StartButton and StartFavorites learn their category from the tags
 * of objects above them in the scene, read once at start, while TestButton takes the current
 * category. InitializeLevel prepares the question pool, where it has one to build, before level
 * progress is initialised.
 */
#include "menu/launchers.h"

#include <optional>

#include "content/question_pool.h"
#include "platform/world.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

namespace {
// A missing ancestor gives an empty tag instead of a null dereference.
std::string TagOf(const Object* o) { return o ? o->tag : std::string(); }

// The first category, in Category order, whose tag equals either string.
std::optional<Category> MatchEitherTag(const std::string& tag, const std::string& tag2) {
    // The table's order decides, not the order of the arguments: if tag2 names an earlier row than
    // tag does, tag2 wins.
    for (const auto& row : CategoryTable())
        if (tag == row.tag || tag2 == row.tag) return row.category;
    return std::nullopt;
}

// Category and level change together or not at all; without a match GameManager keeps its previous
// selection.
void SelectCategoryAtItsLevel(std::optional<Category> category) {
    if (!category) return;
    GameManager::GM->currentCategory = *category;
    GameManager::GM->currentLevel = static_cast<Level>(CategoryLevelProgress::CLP->LevelOf(*category));
}
}  // namespace

// ---- StartButton ----

void StartButton::OnStart() {
    auto& log = World::Current().log;
    if (!questionsCanvas) log.Error("Question Canvas not set");
    if (!lessonsCanvas) log.Error("Lessons Canvas not set");
    // Either of two levels of the hierarchy may carry the category tag, so both are kept. They are
    // read here only, so a tag changed later goes unnoticed.
    categoryTag = TagOf(object().Ancestor(3));
    categoryTag2 = TagOf(object().Ancestor(2));
}

void StartButton::SetGMCategoryAndLevel() { SelectCategoryAtItsLevel(MatchEitherTag(categoryTag, categoryTag2)); }

// The selection is made and test mode switched off before the displayer is initialised, so a
// normal run does not inherit the mode of an earlier test.
void StartButton::OnClick() {
    SetGMCategoryAndLevel();
    lessonsCanvas->Hide();
    if (GameManager::GM->testMode == TestMode::Enabled) GameManager::GM->testMode = TestMode::Disabled;
    QuestionDisplayer::QD->InitializeQuestionDisplayer();
}

void StartButton::StartButtonReEnable() { object().Show(); }

// ---- TestButton ----

void TestButton::onClickTest() {
    auto* gm = GameManager::GM;
    categoryTag = CategoryName(gm->currentCategory);
    gm->testMode = TestMode::Enabled;
    auto category = CategoryFromEnumName(categoryTag);
    if (!category) return;
    // Level 2 or higher starts the test at once; level 1 shows the warning canvas instead.
    const int32_t L = CategoryLevelProgress::CLP->LevelOf(*category);
    if (L >= 2)
        InitializeTestMode(*category);
    else if (L == 1)
        testWarningAboveLevelCanvas->Show();
}

void TestButton::InitializeTestMode(Category category) {
    auto* gm = GameManager::GM;
    gm->currentCategory = category;
    // The level is looked up only for a value IsCategory accepts; otherwise the current level
    // stays.
    if (IsCategory(category)) gm->currentLevel = static_cast<Level>(CategoryLevelProgress::CLP->LevelOf(category));
    gm->testMode = TestMode::Enabled;
    lessonsCanvas->Hide();
    QuestionDisplayer::QD->InitializeQuestionDisplayer();
}

void TestButton::onClickLessonIcon() { SetGMCategoryAndLevel(); }

// These tags hold an enumerator name at most, never a map tag, so "Eyelid" never matches here.
void TestButton::SetGMCategoryAndLevel() { SelectCategoryAtItsLevel(MatchEitherTag(categoryTag, categoryTag2)); }

// ---- StartFavorites ----

void StartFavorites::OnStart() { categoryTag = TagOf(object().Ancestor(3)); }

// Favourites run under the special level Level::favorite, not the category's own. The level in
// force is saved in previousLevel first, since the last assignment overwrites it. An unknown tag
// leaves all of this unchanged.
void StartFavorites::SetGMCategory() {
    auto category = CategoryFromTag(categoryTag);
    if (!category) return;
    auto* gm = GameManager::GM;
    previousLevel = gm->currentLevel;
    gm->currentCategory = *category;
    gm->currentLevel = Level::favorite;
}

void StartFavorites::OnClick() {
    SetGMCategory();
    lessonsCanvas->Hide();
    if (GameManager::GM->testMode == TestMode::Enabled) GameManager::GM->testMode = TestMode::Disabled;
    QuestionDisplayer::QD->InitializeQuestionDisplayer();
}

// ---- OkNoQuestionsAsFavorites ----

// Confirming changes nothing: every launcher sets the level afresh before the next run.
void OkNoQuestionsAsFavorites::onClickSetPreviousLevel() {}

// ---- InitializeLevel ----

void InitializeLevel::Initialize() {
    // Only Basics at levels one and two builds a pool here. Basics at level three, or another
    // category, goes straight to LevelProgress. Where a pool is built, that happens before
    // LevelProgress::Initialize runs.
    auto* gm = GameManager::GM;
    if (gm->currentCategory == Category::Basics) {
        if (gm->currentLevel == Level::one)
            QuestionPool::QP->CreateQuestionPoolBasicsLvl1();
        else if (gm->currentLevel == Level::two)
            QuestionPool::QP->CreateQuestionPoolBasicsLvl2();
    }
    LevelProgress::LP->Initialize();
}

}  // namespace fovea
