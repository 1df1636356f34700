#pragma once

#include "host/options.h"

namespace fovea {

// Runs the app as the options ask: checks, automation, monkey, headless or in a window.
int Run(const Options& options);

// Set by the window front end when it is linked in: runs the app in a window.
using WindowRunner = int (*)(const Options& options);
extern WindowRunner gWindowRunner;

class AppHost;
class AutomationDriver;
// Set by the window front end: adds its commands (screenshots) to the automation driver.
using AutomationExtender = void (*)(AppHost& host, AutomationDriver& driver);
extern AutomationExtender gAutomationExtender;

}  // namespace fovea
