#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "content/question_pool.h"
#include "menu/circly_level_indicator.h"
#include "menu/pop_up_boxes.h"
#include "platform/controls.h"
#include "play/question_displayer.h"
#include "scene/scene.h"
#include "state/game_manager.h"
#include "support/fixture_content.h"
#include "support/world_fixture.h"

namespace fovea::testing {

// The whole app's scene on a headless world, with generated content as the question bank so
// runs do not depend on the real question files.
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
    // A tap as the user makes it: refused when the control is hidden or covered.
    void Tap(const std::string& path) {
        EXPECT_EQ(world->Tap(Obj(path)), TapResult::Done) << path;
        world->ApplyPendingChanges();
    }
    bool Visible(const std::string& path) { return Obj(path).IsVisible(); }
    bool Shows(const std::string& path, const std::string& image) {
        Image* img = Obj(path).Get<Image>();
        return img && img->Get() && img->Get() == resources.LoadImage(image);
    }

    GameManager& GM() { return *GameManager::GM; }
    CategoryLevelProgress& CLP() { return *CategoryLevelProgress::CLP; }
    QuestionDisplayer& QD() { return *QuestionDisplayer::QD; }
    QuestionPool& QP() { return *QuestionPool::QP; }

    Reachability reachability = Reachability::ViaLocalAreaNetwork;
    static inline std::optional<std::string> bankError;
};

}  // namespace fovea::testing
