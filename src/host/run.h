#pragma once

#include <functional>

#include "host/app_host.h"
#include "host/options.h"

namespace fovea {

class AutomationDriver;

// What an entry point gives the start-up that the host cannot know: the platform of the
// running system and, in a build with a window, how to run one.
struct FrontEnd {
    PlatformMaker makePlatform;
    // Runs the app in a window until it quits; returns the exit code. Null: no window here.
    std::function<int(const Options& options)> runWindowed;
    // Adds the front end's own commands (screenshots) to the automation driver.
    std::function<void(AppHost& host, AutomationDriver& driver)> extendDriver;
};

// Runs the app as the options ask: checks, automation, monkey, headless or in a window.
int Run(const Options& options, const FrontEnd& frontEnd);

}  // namespace fovea
