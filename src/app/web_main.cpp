// The web build's entry point: the app in the page's canvas, one turn of the window per browser
// animation frame, and the automation protocol offered to the page's scripts.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/window_commands.h"
#include "host/app_host.h"
#include "host/automation.h"
#include "host/keys.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window.h"
#include "platform/web/browser.h"
#include "platform/web/browser_platform.h"
#include "scene/style.h"

namespace fovea {
namespace {

struct WebApp {
    Log log;
    std::unique_ptr<AppHost> host;
    std::unique_ptr<sdl::WindowApp> window;
    std::unique_ptr<AutomationDriver> driver;
    bool announced = false;
    std::string reply;  // the last automation reply; the page copies it out at once
};

WebApp* gApp = nullptr;

// A page cannot close its own tab. Quitting takes the user back to the lesson map instead:
// the Quit control sits in the settings panel over the map, so closing the panel is the way.
void AnswerQuit(WebApp& app) {
    app.host->GetPlatform().quitRequested = false;
    World& world = app.host->GetWorld();
    world.quitRequested = false;
    if (Object* panel = world.Root().FindDescendant("settingsPanel"); panel && panel->IsVisible()) panel->Hide();
    world.MarkDirty();
}

void Tick() {
    WebApp& app = *gApp;
    // The content is read on the turn after the first frame: the browser shows a frame only
    // once its callback has returned.
    if (!app.host->ContentLoaded()) {
        if (auto error = app.host->LoadContentWhenShown()) {
            std::cerr << *error << '\n';
            emscripten_cancel_main_loop();
            // The block is JavaScript.
            // clang-format off
            EM_ASM({
                if (typeof Module.onAbort === 'function') Module.onAbort('the question content could not be read');
            });
            // clang-format on
            return;
        }
    }
    // A resize clears the canvas, even one to the same size: such a frame is drawn again.
    if (browser::KeepCanvasSized()) app.host->GetWorld().MarkDirty();
    bool running = app.window->Frame();
    if (!app.announced) {
        app.announced = true;
        browser::AnnounceFirstFrame();
    }
    if (running) return;
    if (app.host->QuitRequested()) {
        AnswerQuit(app);
        return;
    }
    // The page is going away.
    emscripten_cancel_main_loop();
}

// The page's view of an object: its rectangle in CSS pixels of the page, where a tap lands.
nlohmann::json ScreenRect(const nlohmann::json& rect) {
    browser::CanvasBox box = browser::Canvas();
    if (box.pixelWidth <= 0 || box.pixelHeight <= 0 || box.width <= 0) return nullptr;
    sdl::Letterbox lb = sdl::Letterbox::Fit(box.pixelWidth, box.pixelHeight);
    Rect r{rect.value("x", 0.0f), rect.value("y", 0.0f), rect.value("w", 0.0f), rect.value("h", 0.0f)};
    Rect out = lb.ToOutput(r);
    const double cssPerPixel = box.width / box.pixelWidth;
    return {{"x", box.left + out.x * cssPerPixel},
            {"y", box.top + out.y * cssPerPixel},
            {"w", out.w * cssPerPixel},
            {"h", out.h * cssPerPixel}};
}

}  // namespace
}  // namespace fovea

// {"cmd":...} in, the reply out, as the desktop's --automation with its window commands. A
// "get" reply also carries "screen": the object's rectangle on the page. "quit" does what the
// Quit control does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fovea_automation(const char* line) {
    using nlohmann::json;
    fovea::WebApp& app = *fovea::gApp;
    bool quit = false;
    app.reply = app.driver->Handle(line ? line : "", quit);
    if (quit) fovea::AnswerQuit(app);
    json reply = json::parse(app.reply, nullptr, false);
    if (!reply.is_discarded() && reply.contains("object") && reply["object"].contains("rect")) {
        reply["object"]["screen"] = fovea::ScreenRect(reply["object"]["rect"]);
        app.reply = reply.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return app.reply.c_str();
}

int main() {
    using namespace fovea;
    // Lives as long as the page: main returns at once and the browser calls Tick from then on.
    gApp = new WebApp();
    WebApp& app = *gApp;
    Options options;
    options.assetsDir = "/assets";  // where the data file puts them
    app.host = std::make_unique<AppHost>(options, app.log, std::make_unique<BrowserPlatform>(app.log),
                                         sdl::MixerAudio::Open(app.log));
    app.host->Start();
    sdl::WindowSetup setup;
    setup.assetsDir = app.host->AssetsDir();
    setup.background = style::kBackground;
    setup.iconPath = "UI/AppIcon";
    setup.firstFramePresented = [] { gApp->host->FirstFramePresented(); };
    setup.keyPressed = [](Key key) { PressKey(gApp->host->GetWorld(), key); };
    setup.quitAsked = [] { return gApp->host->QuitRequested(); };
    app.window = sdl::WindowApp::Create(app.host->GetWorld(), app.log, std::move(setup));
    if (!app.window) {
        // The block is JavaScript.
        // clang-format off
        EM_ASM({
            if (typeof Module.onAbort === 'function') Module.onAbort('this browser cannot draw the app (no WebGL or canvas)');
        });
        // clang-format on
        return 1;
    }
    app.driver = std::make_unique<AutomationDriver>(*app.host);
    // The desktop window's commands too: the browser test compares the page with the app's own
    // screenshot of the same state (written to the page's in-memory files, read through FS).
    AddWindowCommands(*app.host, *app.driver);
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
