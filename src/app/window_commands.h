#pragma once

namespace fovea {

class AppHost;
class AutomationDriver;

// The driver commands of a build with a window: {"cmd":"screenshot","file":"x.png"}, the
// current frame drawn by SDL's software renderer on the 1080×1920 canvas and saved as PNG; and
// {"cmd":"wheel","target":T,"y":N}, N wheel notches over the object's centre (the zoom viewer's
// input on a desktop); and {"cmd":"key","key":K}, the key press K (Tab, Shift+Tab, Return,
// Space, Escape, Up, Down, Left, Right, 1, 2, 3, plus, minus) through the window's key handling.
void AddWindowCommands(AppHost& host, AutomationDriver& driver);

}  // namespace fovea
