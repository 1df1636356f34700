#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/question_pool.h"
#include "host/quiz_player.h"
#include "menu/circly_level_indicator.h"
#include "menu/pop_up_boxes.h"
#include "platform/controls.h"
#include "play/audio_manager.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "scene/scene.h"
#include "state/game_manager.h"
#include "support/fixture_content.h"
#include "support/world_fixture.h"

namespace fovea::testing {

// The whole app's scene on a headless world, with generated content as the question bank so
// runs do not depend on the real question files. A case starts the app itself (StartApp,
// StartPastSplash); GameplayTest starts it past the splash for every case.
struct AppTest : WorldFixture {
    static void SetUpTestSuite() { bankError = FixtureBank().error; }

    void SetUp() override {
        ASSERT_FALSE(bankError) << *bankError;
        platform.reachabilityQuery = [this] { return reachability; };
    }

    void StartApp() {
        BuildScene(*world, FixtureBank().bank);
        world->Activate();
    }
    void StartPastSplash() {
        StartApp();
        Advance(3.1);
    }
    void Advance(double seconds) {
        for (int frames = static_cast<int>(seconds * 60 + 0.5); frames > 0; --frames) world->Frame(1.0f / 60);
    }

    // A path of names as the automation driver takes it: "PopupBoxBasics/StartButton".
    Object& Obj(const std::string& path) {
        Object* at = &world->Root();
        size_t start = 0;
        for (;;) {
            size_t slash = path.find('/', start);
            at = at->FindDescendant(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (!at) throw std::runtime_error("no object " + path);
            if (slash == std::string::npos) return *at;
            start = slash + 1;
        }
    }
    Object* Find(const std::string& name) { return world->Root().FindDescendant(name); }
    // A tap as the user makes it: refused when the control is hidden or covered.
    void Tap(const std::string& path) {
        EXPECT_EQ(world->Tap(Obj(path)), TapResult::Done) << path;
        world->ApplyPendingChanges();
    }
    bool Visible(const std::string& path) { return Obj(path).IsVisible(); }
    // Whether the object shows the image of that resource path.
    bool Shows(Object* o, const std::string& image) {
        Image* img = o ? o->Get<Image>() : nullptr;
        return img && img->Get() && img->Get() == resources.LoadImage(image);
    }
    bool Shows(const std::string& path, const std::string& image) { return Shows(&Obj(path), image); }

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

    GameManager& GM() { return *GameManager::GM; }
    CategoryLevelProgress& CLP() { return *CategoryLevelProgress::CLP; }
    QuestionDisplayer& QD() { return *QuestionDisplayer::QD; }
    QuestionPool& QP() { return *QuestionPool::QP; }
    LevelProgress& LP() { return *LevelProgress::LP; }
    QuizPlayer Player() { return QuizPlayer(*world); }
    float Bar() { return LP().slider ? LP().slider->Value() : -1.0f; }

    Reachability reachability = Reachability::ViaLocalAreaNetwork;
    static inline std::optional<std::string> bankError;
};

// Every case on the lesson map past the splash screen, with run helpers.
struct GameplayTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        if (HasFatalFailure()) return;
        StartPlaying();
    }
    void StartPlaying() {
        StartApp();
        Advance(4);  // past the splash screen
    }
    void RestartApp() {
        Restart();
        StartPlaying();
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
};

}  // namespace fovea::testing
