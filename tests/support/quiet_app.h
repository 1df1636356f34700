/*
 * Constructing the struct starts an app and loads its content, so a test can use the driver at
 * once.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "host/app_host.h"
#include "host/automation.h"
#include "support/fake_platform.h"

namespace fovea::testing {

// The whole app, headless and quiet, on in-memory preferences, with its automation driver.
struct QuietApp {
    explicit QuietApp(uint64_t seed) {
        log.echoToStderr = false;
        options.memoryPrefs = true;
        options.headless = true;
        options.seed = seed;
        host = std::make_unique<AppHost>(options, log, std::make_unique<FakePlatform>(log));
        host->Start();
        // A returned error becomes an exception, so no half-loaded QuietApp reaches a test.
        if (auto error = host->LoadContent()) throw std::runtime_error(*error);
        driver = std::make_unique<AutomationDriver>(*host);
    }
    Log log;
    Options options;
    // Declared after log and before driver: destruction runs in reverse, so the driver goes before
    // the host it was given, and the host before its log.
    std::unique_ptr<AppHost> host;
    std::unique_ptr<AutomationDriver> driver;
};

}  // namespace fovea::testing
