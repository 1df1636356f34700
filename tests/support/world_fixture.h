#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/world.h"
#include "support/fake_platform.h"

namespace fovea::testing {

// A world with in-memory preferences, silent audio, a seeded random source and the build's
// assets. Tests add objects under Root() and call Activate().
struct WorldFixture : ::testing::Test {
    WorldFixture() {
        log.echoToStderr = false;
        world = std::make_unique<World>(log, prefs, resources, random, audio, platform);
    }
    ~WorldFixture() override { world.reset(); }

    // Tears the world down and builds a new one on the same preferences (an app restart).
    void Restart() {
        world.reset();
        world = std::make_unique<World>(log, prefs, resources, random, audio, platform);
    }

    Log log;
    MemoryPrefs prefs;
    Resources resources{FOVEA_DEFAULT_ASSETS, log};
    Random random{42};
    SilentAudio audio;
    FakePlatform platform{log};
    std::unique_ptr<World> world;
};

}  // namespace fovea::testing
