#pragma once

namespace fovea {

class AppHost;
class AutomationDriver;

// The driver commands of a build with a window: {"cmd":"screenshot","file":"x.png"}, the
// current frame drawn by SDL's software renderer on the 1080×1920 canvas and saved as PNG; and
// {"cmd":"wheel","target":T,"y":N}, N wheel notches over the object's centre (the zoom viewer's
// input on a desktop).
void AddWindowCommands(AppHost& host, AutomationDriver& driver);

}  // namespace fovea
