#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/question_pool.h"
#include "play/audio_manager.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "scene/scene.h"
#include "state/game_manager.h"
#include "support/fixture_content.h"
#include "support/world_fixture.h"
#include "quiz_player.h"

namespace fovea::testing {

// The whole app's scene on a headless world, with the fixture content as the question bank.
struct GameplayTest : WorldFixture {
    static void SetUpTestSuite() { bankError = FixtureBank().error; }

    void SetUp() override {
        ASSERT_FALSE(bankError) << *bankError;
        StartApp();
    }

    void StartApp() {
        BuildScene(*world, FixtureBank().bank);
        world->Activate();
        Advance(4);  // past the splash screen
    }
    void RestartApp() {
        Restart();
        StartApp();
    }

    void Advance(double seconds) {
        for (int frames = static_cast<int>(seconds * 60 + 0.5); frames > 0; --frames) world->Frame(1.0f / 60);
    }

    // What a launcher does: the selection into the game manager, the map away, the run set up.
    void StartRun(Category category, Level level, TestMode mode = TestMode::Disabled) {
        GM().currentCategory = category;
        GM().currentLevel = level;
        GM().testMode = mode;
        if (Object* map = QD().lessonsCanvas) map->Hide();
        QD().InitializeQuestionDisplayer();
    }

    // Runs a question of our own next, in place of what the pool held.
    void ShowNext(const QuestionPtr& q) {
        QP().availableQuestions = {q};
        QP().testList.clear();
        QD().DisplayNextQuestion();
    }

    QuestionDisplayer& QD() { return *QuestionDisplayer::QD; }
    LevelProgress& LP() { return *LevelProgress::LP; }
    QuestionPool& QP() { return *QuestionPool::QP; }
    GameManager& GM() { return *GameManager::GM; }
    CategoryLevelProgress& CLP() { return *CategoryLevelProgress::CLP; }
    QuizPlayer Player() { return QuizPlayer(*world); }
    Object* Find(const std::string& name) { return world->Root().FindDescendant(name); }
    float Bar() { return LP().slider ? LP().slider->Value() : -1.0f; }

    bool Shows(Object* o, const std::string& path) {
        Image* img = o ? o->Get<Image>() : nullptr;
        return img && img->Get() && img->Get() == resources.LoadImage(path);
    }
    std::vector<std::string> PlayedSounds() {
        std::vector<std::string> paths;
        for (const auto& p : audio.played) paths.push_back(p.path);
        return paths;
    }
    size_t CountPlayed(const std::string& path) {
        size_t n = 0;
        for (const auto& p : audio.played) n += p.path == path;
        return n;
    }

    static inline std::optional<std::string> bankError;
};

}  // namespace fovea::testing
