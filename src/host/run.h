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

// SIGHUP, SIGINT, SIGPIPE and SIGTERM end the app as quitting does: the loops stop, the store
// is closed with anything it still owes, and the exit status is 128 + the signal's number (129,
// 130, 141, 143). Run() catches them; a loop of its own asks StopSignal().
void CatchStopSignals();
int StopSignal();  // the signal that asked the app to stop; 0 when none did
inline int ExitStatus(int code) { return StopSignal() ? 128 + StopSignal() : code; }

}  // namespace fovea
