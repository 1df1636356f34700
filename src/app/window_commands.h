#pragma once

namespace fovea {

class AppHost;
class AutomationDriver;

// The driver commands of a build with a window: {"cmd":"screenshot","file":"x.png"}, the
// current frame drawn by SDL's software renderer on the canvas (1080 wide, as tall as the
// display) and saved as PNG; {"cmd":"resize","width":W,"height":H}, the canvas shaped as a
// screen of W×H would shape it; and
// {"cmd":"wheel","target":T,"y":N}, N wheel notches over the object's centre (the zoom viewer's
// input on a desktop); and {"cmd":"key","key":K}, the key press K (Tab, Shift+Tab, Return,
// Space, Escape, Up, Down, Left, Right, 1, 2, 3, plus, minus) through the window's key handling.
void AddWindowCommands(AppHost& host, AutomationDriver& driver);

}  // namespace fovea
