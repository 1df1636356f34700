#pragma once

// The window front end: what the executable and the automation driver take from src/platform/sdl.

#include "host/options.h"

namespace fovea {

class AppHost;
class AutomationDriver;

// Makes `fovea` (without --headless) open a window: sets the window runner of host/run.h.
void RegisterWindowFrontEnd();

// Runs the app in a window until it quits; returns the process exit code.
int RunWindowed(const Options& options);

// Adds to the driver {"cmd":"screenshot","file":"x.png"}: the current frame drawn by SDL's
// software renderer on the 1080×1920 canvas, saved as PNG; and {"cmd":"wheel","target":T,"y":N}:
// N wheel notches over the object's centre (the zoom viewer's input on a desktop).
void AttachScreenshotCommand(AppHost& host, AutomationDriver& driver);

}  // namespace fovea
