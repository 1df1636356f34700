#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/sdl/input.h"
#include "platform/sdl/renderer.h"

namespace fovea {
class AppHost;
class Log;
}  // namespace fovea

namespace fovea::sdl {

// The app in a window. Frame() is one turn of the loop and never waits, so a desktop loop or
// a browser's frame callback can drive it; the desktop loop sleeps WaitMilliseconds() between
// frames in the event wait.
class WindowApp {
public:
    static std::unique_ptr<WindowApp> Create(AppHost& host, Log& log);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Events, application time, drawing if anything changed. False once the app should stop.
    bool Frame();
    // How long the loop may sleep before the next frame: a 60 Hz tick while timers, fingers or a
    // recent input may be animating something, otherwise a long idle wait.
    int WaitMilliseconds() const;
    int ExitCode() const { return exitCode; }
    void HandleEvent(const SDL_Event& e);

    // For measurements: stop right after the first presented frame, or once the content is read.
    bool quitAfterFirstFrame = false;
    bool quitAfterContent = false;

private:
    WindowApp(AppHost& host, Log& log, SDL_Window* window, SDL_Renderer* renderer);
    Vec2 WindowToCanvas(float x, float y) const;
    Vec2 FingerToCanvas(float nx, float ny) const;
    bool Busy() const;
    void ToggleFullScreen();
    void UpdateCursor(Vec2 canvas);

    AppHost& host;
    Log& log;
    SDL_Window* window;
    SDL_Renderer* sdl;
    std::unique_ptr<Renderer> renderer;
    PointerInput pointer;
    TouchTracker touch;
    uint64_t lastTick = 0;
    uint64_t busyUntil = 0;
    bool redraw = true;
    bool presented = false;
    bool contentLoaded = false;
    bool quit = false;
    int exitCode = 0;
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* hand = nullptr;
    bool handShown = false;
};

}  // namespace fovea::sdl
