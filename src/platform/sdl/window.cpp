/*
 * Runs the world in an SDL window: SDL events become pointer, touch, wheel and key input in canvas
 * coordinates, and the screen is drawn again when something changed. Create starts SDL's video
 * part, then makes the window and its renderer and hands both to a WindowApp, which destroys them
 * at its end. Frame drains the event queue, fits the display to the output's shape, runs the world
 * and then draws if the world is dirty or `redraw` is set. WaitMilliseconds says how long may pass
 * before the next Frame, and WaitForEvent can sleep that long while still waking for input.
 */
#include "platform/sdl/window.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log.h"
#include "platform/sdl/library_lines.h"
#include "platform/sdl/picture.h"
#include "platform/world.h"

namespace fovea::sdl {

namespace {
constexpr int kIdleWaitMs = 250;
// Time from the start of one frame to the next while busy: about 60 frames a second.
constexpr int kTickMs = 16;
constexpr uint64_t kBusyAfterInputMs = 1500;  // covers the short notices that hide themselves

// An icon larger than this cannot be handed to every window system (X refuses a 2048-pixel one
// and ends the app); it goes through the picture loader and its limits like any picture. A
// window manager shows it at a few dozen pixels: the smallest rendering will do.
constexpr int kMaxIconSide = 256;

// A missing or unreadable icon never stops the app: an unset path or an empty image is passed
// over, and a picture that cannot be loaded is only logged.
void SetIcon(SDL_Window* window, World& world, const WindowSetup& setup, Log& log) {
    if (setup.iconPath.empty()) return;
    ImageRef icon = world.resources.LoadImage(setup.iconPath);
    if (!icon) return;
    const std::string& file = !icon->quarterFile.empty() ? icon->quarterFile
                              : !icon->halfFile.empty()  ? icon->halfFile
                                                         : icon->file;
    std::string why;
    if (SDL_Surface* s = LoadPicture(file, setup.assetsDir, kMaxIconSide, why)) {
        SDL_SetWindowIcon(window, s);
        // SDL keeps its own copy of the icon, so the surface can go at once.
        SDL_FreeSurface(s);
    } else {
        log.Error("Cannot use the window icon " + Printable(file) + ": " + why);
    }
}
}  // namespace

// Goes by keycode, so keys follow the user's keyboard layout. Gives nothing for keys the app does
// not use, nor for repeats of the keys wrapped in `once`: holding Down gives LineDown again and
// again, holding Space gives Activate a single time.
std::optional<Key> KeyOf(const SDL_KeyboardEvent& e) {
    const bool repeat = e.repeat != 0;
    const bool shift = (e.keysym.mod & KMOD_SHIFT) != 0;
    // Held down, only the moving keys repeat; a held Return must not answer question after question.
    auto once = [repeat](Key k) -> std::optional<Key> {
        if (repeat) return std::nullopt;
        return k;
    };
    switch (e.keysym.sym) {
        case SDLK_1: case SDLK_KP_1: return once(Key::Answer1);
        case SDLK_2: case SDLK_KP_2: return once(Key::Answer2);
        case SDLK_3: case SDLK_KP_3: return once(Key::Answer3);
        case SDLK_RETURN: case SDLK_KP_ENTER: return once(Key::Confirm);
        case SDLK_SPACE: return once(Key::Activate);
        // Android's back button arrives as SDLK_AC_BACK.
        case SDLK_ESCAPE: case SDLK_AC_BACK: return once(Key::Back);
        case SDLK_TAB: return shift ? Key::Previous : Key::Next;
        case SDLK_UP: return Key::LineUp;
        case SDLK_DOWN: return Key::LineDown;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        // "+" is shifted "=" on many keyboards: both zoom in.
        case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return Key::ZoomIn;
        case SDLK_MINUS: case SDLK_KP_MINUS: return Key::ZoomOut;
        default: return std::nullopt;
    }
}

// Builds the press SDL would send for a named key, so that KeyOf can read it like a real one.
// Names match exactly, case included; an unknown name gives nothing.
std::optional<SDL_KeyboardEvent> KeyPressNamed(const std::string& name) {
    struct Named {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode code;
        Uint16 mod;
    };
    // Keep in step with the list in KeyNames. The keypad's plus stands for "plus" because it needs
    // no Shift; KMOD_LSHIFT alone is enough for KeyOf's Shift test, which accepts either side.
    static const Named kNamed[] = {
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0},
        {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT},
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 0},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, 0},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0},
        {"1", SDLK_1, SDL_SCANCODE_1, 0},
        {"2", SDLK_2, SDL_SCANCODE_2, 0},
        {"3", SDLK_3, SDL_SCANCODE_3, 0},
        {"plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0},
    };
    for (const Named& n : kNamed) {
        if (name != n.name) continue;
        // Zeroed, so `repeat` is 0 and KeyOf takes it as a first press.
        SDL_KeyboardEvent e{};
        e.type = SDL_KEYDOWN;
        e.state = SDL_PRESSED;
        e.keysym.sym = n.sym;
        e.keysym.scancode = n.code;
        e.keysym.mod = n.mod;
        return e;
    }
    return std::nullopt;
}

namespace {
// Any driver but "offscreen" and "dummy" counts as a real display. Those two count only when
// SDL_VIDEODRIVER names the running one, in any letter case: "dummy" set and running gives true,
// the variable unset gives false.
bool WindowDriverWanted() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string current = driver;
    if (current != "offscreen" && current != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && SDL_strcasecmp(asked, driver) == 0;
}
}  // namespace

const char* KeyNames() { return "Tab, Shift+Tab, Return, Space, Escape, Up, Down, Left, Right, 1, 2, 3, plus, minus"; }

// The order matters: the hints and class names are set before the window exists, the video part
// starts before the driver can be asked about, and the fonts and decoders are up before the
// Renderer is made. Gives null when the app cannot run in a window.
std::unique_ptr<WindowApp> WindowApp::Create(World& world, Log& log, WindowSetup setup) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers only
    // The other way round as well: a click must not come a second time as a made-up finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!setup.windowClass.empty()) {
        // Read by SDL's X11 and Wayland drivers when the window is made; the user's own setting wins.
        setenv("SDL_VIDEO_X11_WMCLASS", setup.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", setup.windowClass.c_str(), 0);
    }
    bool started = false;
    {
        // The inner scope ends the muting as soon as SDL has started or failed, before the
        // messages below are logged.
        LibraryLinesMuted muted(log);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) {
        log.Error(std::string("No display found (") + SDL_GetError() + "): start with --headless to run without a window");
        return nullptr;
    }
    // With no X or Wayland server SDL falls back to a driver that draws nowhere; a window that
    // cannot be seen is only wanted when asked for by name (tests, screenshots).
    if (!WindowDriverWanted()) {
        log.Error("No display found (no X or Wayland server): start with --headless to run without a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (!InitDrawing(&log)) return nullptr;
    // A portrait window that fits the screen; the canvas keeps its shape inside whatever the
    // user makes of it.
    int h = 960;
    SDL_Rect usable;
    // Nine tenths of the usable height: 1080 gives 972, and a width of 546. A height of 2160 would
    // give 1944 and is held to 1920. When the bounds cannot be read, 960 stays, with a width of
    // 540.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) h = std::clamp(usable.h * 9 / 10, 480, 1920);
    int w = h * 9 / 16;
    SDL_Window* window = SDL_CreateWindow("Fovea", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log.Error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // The same 9:16 shape at the lower limit used above: 480 * 9 / 16 = 270.
    SDL_SetWindowMinimumSize(window, 270, 480);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Where no accelerated renderer can be made, SDL's software one still draws.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log.Error(std::string("Cannot draw in the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<WindowApp> app(new WindowApp(world, log, std::move(setup), window, r));
    // Without its font the app would show screens with no words on them.
    if (!app->renderer->FontError().empty()) return nullptr;
    return app;
}

// Takes over the window and the renderer. `s` is moved from first, so the Renderer's arguments are
// read from `setup`; members are initialised in the order the class declares them, so `setup` has
// to be declared before `renderer`.
WindowApp::WindowApp(World& wo, Log& l, WindowSetup s, SDL_Window* w, SDL_Renderer* r)
    : world(wo), log(l), setup(std::move(s)), window(w), sdl(r),
      renderer(std::make_unique<Renderer>(r, setup.assetsDir, &l, setup.background, setup.dark)), pointer(wo) {
    renderer->quickFirstFrame = setup.quickFirstFrame;
    lastTick = SDL_GetTicks64();
    // Either cursor may be null where the system offers none; UpdateCursor and the destructor
    // check for it.
    arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

WindowApp::~WindowApp() {
    // The Renderer's textures belong to the SDL renderer, so they go before it, and it goes before
    // its window.
    renderer.reset();
    if (arrow) SDL_FreeCursor(arrow);
    if (hand) SDL_FreeCursor(hand);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Mouse positions come in window units, which on a high-density display are larger than output
// pixels: in a window 540 wide with an output of 1080, x = 270 is output pixel 540. The window's
// size goes along so the letterbox can allow for that.
Vec2 WindowApp::WindowToCanvas(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    return renderer->GetLetterbox().WindowToCanvas({x, y}, ww, wh);
}

// SDL gives finger positions as fractions of the window, so the output size alone turns them into
// output pixels: 0.5 of 1080 is 540.
Vec2 WindowApp::FingerToCanvas(float nx, float ny) const {
    const Letterbox& lb = renderer->GetLetterbox();
    return lb.ToCanvas({nx * static_cast<float>(lb.outputWidth), ny * static_cast<float>(lb.outputHeight)});
}

void WindowApp::FollowOutputShape() {
    // The canvas takes the window's shape (within what the screens are made for) before the
    // frame's behaviours run, so the screens lay themselves out for it.
    int w = 0, h = 0;
    // A failed query or an output without area leaves the display as it was.
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Changes a copy of the present display, so its other settings, such as text scale and theme,
    // stay.
    Display d = world.GetDisplay();
    d.height = Display::HeightFor(static_cast<float>(w), static_cast<float>(h));
    world.SetDisplay(d);
}

// True while scheduled work is pending, a press or finger is held, or input came a moment ago;
// WaitMilliseconds then keeps to the short tick.
bool WindowApp::Busy() const {
    return world.scheduler.Pending() > 0 || pointer.Down() || touch.Count() > 0 || SDL_GetTicks64() < busyUntil;
}

int WindowApp::WaitMilliseconds() const {
    if (quit) return 0;
    if (!Busy()) return kIdleWaitMs;
    // Counted from the start of the last Frame, so the time it took is taken off the wait: 5 ms
    // after the start leaves 11, 20 ms leaves 0.
    auto since = static_cast<int>(SDL_GetTicks64() - lastTick);
    return std::max(0, kTickMs - since);
}

// Uses the desktop's own resolution instead of switching the display mode, and refits the canvas
// at once without waiting for the resize event.
void WindowApp::ToggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    renderer->UpdateOutputSize();
    redraw = true;
}

void WindowApp::UpdateCursor(Vec2 p) {
    Object* o = world.TappableAt(p);
    auto* b = o ? o->Get<Button>() : nullptr;
    bool want = b && b->IsInteractable();
    // Called for every mouse move with the left button up, so SDL is told only when the cursor
    // changes.
    if (want == handShown) return;
    handShown = want;
    if (SDL_Cursor* c = want ? hand : arrow) SDL_SetCursor(c);
}

// Works in three steps: window, file and device events are dealt with and return; of the rest,
// only input passes, and it extends the busy time; the last switch then hands that input on.
void WindowApp::HandleEvent(const SDL_Event& e) {
    auto press = [this](Key key) {
        if (setup.keyPressed) setup.keyPressed(key);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    renderer->UpdateOutputSize();
                    redraw = true;
                    break;
                default:
                    break;
            }
            return;
        case SDL_DROPFILE:
            if (e.drop.file) {
                // SDL leaves the string to the receiver to free, so the path is copied first.
                const std::string path = e.drop.file;
                SDL_free(e.drop.file);
                if (setup.fileDropped) setup.fileDropped(path);
                redraw = true;
            }
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Textures made before the reset cannot be relied on; they are made again as they are
            // drawn.
            renderer->ReleaseAll();
            redraw = true;
            return;
        default:
            break;
    }
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
            busyUntil = SDL_GetTicks64() + kBusyAfterInputMs;
            break;
        default:
            return;  // nothing the app reacts to (the poll sentinel, clipboard, devices, ...)
    }
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer.Press(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Besides the hints in Create, this keeps a touch from also acting as a mouse.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (e.motion.state & SDL_BUTTON_LMASK)
                pointer.Move(WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            else
                UpdateCursor(WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer.Release(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With flipped scrolling SDL reports the opposite signs; turning them back gives Wheel
            // one meaning for both settings.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            Wheel(world, WindowToCanvas(static_cast<float>(mx), static_cast<float>(my)),
                  {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN: {
            Vec2 p = FingerToCanvas(e.tfinger.x, e.tfinger.y);
            // Recorded before counting: the first finger makes 1 and presses, a second makes 2 and
            // cancels that press.
            touch.Down(static_cast<long long>(e.tfinger.fingerId), p);
            if (touch.Count() == 1)
                pointer.Press(p);
            else
                pointer.Cancel();  // a pinch, not a tap or a pan
            break;
        }
        case SDL_FINGERMOTION: {
            Vec2 p = FingerToCanvas(e.tfinger.x, e.tfinger.y);
            auto id = static_cast<long long>(e.tfinger.fingerId);
            touch.Move(id, p);
            if (touch.Count() == 1 && touch.IsFirst(id)) pointer.Move(p);
            break;
        }
        case SDL_FINGERUP: {
            Vec2 p = FingerToCanvas(e.tfinger.x, e.tfinger.y);
            auto id = static_cast<long long>(e.tfinger.fingerId);
            // Has to come before touch.Up, while the lifted finger still counts. With two fingers
            // down the count is 2, so lifting one releases nothing.
            if (touch.Count() == 1 && touch.IsFirst(id)) pointer.Release(p);
            touch.Up(id);
            break;
        }
        case SDL_KEYDOWN:
            // Handled ahead of KeyOf, so F11 never reaches keyPressed. Repeats are left out, or
            // holding the key would switch back and forth.
            if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                ToggleFullScreen();
                break;
            }
            if (auto key = KeyOf(e.key)) press(*key);
            break;
        default:
            break;
    }
}

// Handles waiting events without running or drawing a frame; after a quit, the rest stay in the
// queue.
void WindowApp::HandleQueuedEvents() {
    SDL_Event e;
    while (!quit && SDL_PollEvent(&e)) HandleEvent(e);
}

// Gives false when the app should end.
bool WindowApp::Frame() {
    uint64_t now = SDL_GetTicks64();
    // A long pause (a suspended laptop) must not fire every timer at once in one frame.
    float seconds = std::min(0.25f, static_cast<float>(now - lastTick) / 1000.0f);
    lastTick = now;

    SDL_Event e;
    while (!quit && SDL_PollEvent(&e)) HandleEvent(e);
    if (quit) return false;

    FollowOutputShape();
    // Filled after the events and before the world runs, so its behaviours see this frame's
    // fingers; EndFrame follows once they have.
    touch.Fill(world.touch);
    world.Frame(seconds);
    touch.EndFrame();

    // TakeDirty stands first so that it is called in every frame. Behind `redraw` it would be
    // skipped whenever that is set, and the mark could cause another draw later.
    if (world.TakeDirty() || redraw) {
        renderer->Draw(world.Root());
        SDL_RenderPresent(sdl);
        redraw = false;
        if (!presented) {
            presented = true;
            if (setup.firstFramePresented) setup.firstFramePresented();
            // Not needed to show the first frame, so set once it is up.
            SetIcon(window, world, setup, log);
        }
    }
    // Asked after drawing, so the frame just run is still shown.
    return !quit && !(setup.quitAsked && setup.quitAsked());
}

// With no event to fill, SDL leaves the one that ended the wait in the queue, for Frame to poll.
void WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

// Shuts down all of SDL, so a WindowApp has to be destroyed before this: its destructor still
// calls SDL.
void QuitSdl() { SDL_Quit(); }

}  // namespace fovea::sdl
