#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/key.h"
#include "platform/sdl/input.h"
#include "platform/sdl/renderer.h"

namespace fovea {
class Log;
class World;
}  // namespace fovea

namespace fovea::sdl {

// What a window needs from the app around it: where its font is, the canvas colour, the icon,
// and whom to tell about the first frame, a key and whether to quit.
struct WindowSetup {
    std::string assetsDir;
    Color background{255, 255, 255, 255};  // the canvas behind every screen
    ColourScheme dark;                     // the dark theme's colours
    std::string iconPath;                  // resource path of the window icon; empty for none
    // The window's class (X11 WM_CLASS, Wayland app id), so the desktop matches the window with
    // its menu entry and icon; empty leaves SDL's default.
    std::string windowClass;
    // The first frame is the splash, wanted fast more than smooth (a driven window's first frame
    // may be any screen, and its pictures are looked at closely: off there).
    bool quickFirstFrame = false;
    // Once, right after the first frame was presented.
    std::function<void()> firstFramePresented;
    std::function<void(Key)> keyPressed;
    // A file dropped on the window, by its path.
    std::function<void(const std::string& path)> fileDropped;
    // Asked after every frame: true ends the loop (the app wants to stop).
    std::function<bool()> quitAsked;
};

// A world in a window. Frame() is one turn of the loop and never waits, so a desktop loop or
// a browser's frame callback can drive it; the desktop loop sleeps WaitMilliseconds() between
// frames in the event wait.
class WindowApp {
public:
    static std::unique_ptr<WindowApp> Create(World& world, Log& log, WindowSetup setup);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Events, application time, drawing if anything changed. False once the app should stop.
    bool Frame();
    // How long the loop may sleep before the next frame: a 60 Hz tick while timers, fingers or a
    // recent input may be animating something, otherwise a long idle wait.
    int WaitMilliseconds() const;
    void HandleEvent(const SDL_Event& e);
    // Handles the events SDL has queued, at once (a key press the page just dispatched).
    void HandleQueuedEvents();
    // Ends the loop: the next Frame() returns false.
    void Stop() { quit = true; }
    bool Presented() const { return presented; }

private:
    WindowApp(World& world, Log& log, WindowSetup setup, SDL_Window* window, SDL_Renderer* renderer);
    Vec2 WindowToCanvas(float x, float y) const;
    Vec2 FingerToCanvas(float nx, float ny) const;
    bool Busy() const;
    void FollowOutputShape();
    void ToggleFullScreen();
    void UpdateCursor(Vec2 canvas);

    World& world;
    Log& log;
    WindowSetup setup;
    SDL_Window* window;
    SDL_Renderer* sdl;
    std::unique_ptr<Renderer> renderer;
    PointerInput pointer;
    TouchTracker touch;
    uint64_t lastTick = 0;
    uint64_t busyUntil = 0;
    bool redraw = true;
    bool presented = false;
    bool quit = false;
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* hand = nullptr;
    bool handShown = false;
};

// The app key an SDL key press stands for (held keys repeat only for moving), or none.
std::optional<Key> KeyOf(const SDL_KeyboardEvent& e);
// The key press the automation driver names ("Tab", "Shift+Tab", "Return", "plus", ...), as SDL
// delivers it; none for another name.
std::optional<SDL_KeyboardEvent> KeyPressNamed(const std::string& name);
const char* KeyNames();  // the names KeyPressNamed knows, for error messages

// The desktop loop's sleep: until an event comes or the time is up.
void WaitForEvent(int milliseconds);
// Shuts SDL down once every window, renderer and sound device is gone.
void QuitSdl();

}  // namespace fovea::sdl
