// The web build's entry point: the app in the page's canvas, one turn of the window per browser
// animation frame, and the automation protocol offered to the page's scripts.

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/theme.h"
#include "app/window_commands.h"
#include "host/app_host.h"
#include "host/automation.h"
#include "host/keys.h"
#include "menu/pop_up_boxes.h"
#include "platform/accessibility.h"
#include "platform/focus.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window.h"
#include "platform/web/browser.h"
#include "platform/web/browser_platform.h"
#include "scene/reflow.h"
#include "scene/style.h"
#include "shell/splash_screen.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {
namespace {

struct WebApp {
    Log log;
    std::unique_ptr<AppHost> host;
    std::unique_ptr<sdl::WindowApp> window;
    std::unique_ptr<AutomationDriver> driver;
    bool announced = false;
    int pageDark = -1;  // the theme the page around the canvas was last given
    std::string reply;  // the last automation reply; the page copies it out at once
    // The screen-reader mirror: brought up to date on the frames the tree changed.
    unsigned long long mirroredChanges = 0;
    std::string mirrored;
    // Each object keeps its id, so the page keeps its element while the screen changes.
    std::unordered_map<const Object*, int> ids;
    std::unordered_map<int, Object*> mirroredObjects;  // the objects of the last mirror, by id
    LiveAnnouncer announcer;
    browser::CanvasBox mirroredBox;
    // Sound is opened after the first frame (opening the page's audio is no part of showing it).
    DeferredAudio* audio = nullptr;
    bool ready = false;
    // The files the page fetches while the app runs: the pictures (plain files) the app asks for
    // as their handles are made, in the order made, once a frame; a category's pictures when
    // its pop-up box opens.
    std::unordered_set<std::string> plainFiles;
    std::vector<std::string> wanted;
    int assetBatches = 0;
    Object* openBox = nullptr;
    // The splash, held until the app is ready behind it, and when its three seconds are up.
    Object* splash = nullptr;
    double splashDue = 0;
};

WebApp* gApp = nullptr;

void Mirror(WebApp& app);

// A page cannot close its own tab. Quitting takes the user back to the lesson map instead:
// the Quit control sits in the settings panel over the map, so closing the panel is the way.
void AnswerQuit(WebApp& app) {
    app.host->GetPlatform().quitRequested = false;
    World& world = app.host->GetWorld();
    world.quitRequested = false;
    if (Object* panel = world.Root().FindDescendant("settingsPanel"); panel && panel->IsVisible()) panel->Hide();
    world.MarkDirty();
}

// The assets' listing (tools/web_packs.py): "<part>\t<path>" a line, part "boot" (in the file
// system from the start), "app" (the app pack) or "file" (a plain file fetched when wanted).
void UseListing(WebApp& app, const std::string& assetsDir) {
    std::ifstream in(assetsDir + "/listing.txt");
    if (!in) return;  // everything is in the file system already
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string file = line.substr(tab + 1);
        if (line.compare(0, tab, "file") == 0) app.plainFiles.insert(file);
        files.push_back(std::move(file));
    }
    Resources& resources = app.host->GetWorld().resources;
    resources.UseListing(files);
    resources.onListedImage = [](const std::string& file) {
        if (gApp->plainFiles.count(file)) gApp->wanted.push_back(file);
    };
}

// A category's pop-up box just opened: its pictures, the level it would start first.
void WantPicturesOfOpenCategory(WebApp& app) {
    if (!PopUpBoxes::Instance || !app.host->ContentLoaded()) return;
    const std::vector<Object**> boxes = PopUpBoxes::Instance->BoxFields();
    Object* open = nullptr;
    int category = -1;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (*boxes[i] && (*boxes[i])->IsVisible()) {
            open = *boxes[i];
            category = static_cast<int>(i);
        }
    if (open == app.openBox) return;
    app.openBox = open;
    if (!open || category >= kCategoryCount) return;
    const auto c = static_cast<Category>(category);
    const int next = CategoryLevelProgress::CLP ? std::clamp(CategoryLevelProgress::CLP->LevelOf(c), 1, 5) : 1;
    Resources& resources = app.host->GetWorld().resources;
    for (int k = 0; k < 5; ++k) {
        const int level = (next - 1 + k) % 5 + 1;
        for (int p = 1; p <= 6; ++p) {
            const std::string& image = app.host->GetBank().At(c, level, p).image;
            // A handle made before (a level played) was asked for then.
            if (ImageRef ref = image.empty() ? nullptr : resources.LoadImage(image)) {
                const std::string file = ref->file.substr(resources.AssetsDir().size() + 1);
                if (app.plainFiles.count(file)) app.wanted.push_back(file);
            }
        }
    }
}

void KeepAssetsComing(WebApp& app) {
    WantPicturesOfOpenCategory(app);
    if (!app.wanted.empty()) {
        browser::WantAssets(app.wanted);
        app.wanted.clear();
    }
    // Files that landed may be pictures on screen that could not be drawn yet.
    if (const int batches = browser::AssetBatchesArrived(); batches != app.assetBatches) {
        app.assetBatches = batches;
        app.host->GetWorld().MarkDirty();
    }
}

// The splash covers the app until the pack with the content has arrived and the content is
// read: for its three seconds, longer only on a network too slow for them (the map would show
// without its art, and nothing could be started).
void HoldSplashUntilReady(WebApp& app) {
    World& world = app.host->GetWorld();
    app.splash = world.Root().FindDescendant("splashScreenCanvas");
    if (!app.splash) return;
    app.splashDue = world.scheduler.Now() + SplashScreen::kSeconds;
    world.scheduler.CancelOwnedBy(*app.splash);
}

void ReleaseSplash(WebApp& app) {
    if (!app.splash) return;
    Scheduler& scheduler = app.host->GetWorld().scheduler;
    Object* splash = app.splash;
    if (scheduler.Now() >= app.splashDue)
        splash->Hide();
    else
        scheduler.After(*splash, app.splashDue - scheduler.Now(), [splash] { splash->Hide(); });
}

void Tick() {
    WebApp& app = *gApp;
    // The content is read on the turn after the first frame (the browser shows a frame only
    // once its callback has returned), and once the page has the pack that holds it.
    if (!app.host->ContentLoaded() && browser::AppAssetsArrived()) {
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
    Mirror(app);
    // The page's own ground (the safe areas around the canvas, the browser's overscroll) takes
    // the app's background in either theme.
    if (const int dark = app.host->GetWorld().GetDisplay().dark ? 1 : 0; dark != app.pageDark) {
        app.pageDark = dark;
        EM_ASM({
            var colour = $0 ? '#0F1720' : '#F3F6F9';
            document.documentElement.style.background = colour;
            document.body.style.background = colour;
            var meta = document.querySelector('meta[name="theme-color"]');
            if (meta) meta.setAttribute('content', colour);
        }, dark);
    }
    if (!app.announced) {
        app.announced = true;
        browser::AnnounceFirstFrame();
    } else if (app.audio) {
        app.audio->Open();
        app.audio = nullptr;
    }
    if (!app.ready && app.host->ContentLoaded()) {
        app.ready = true;
        ReleaseSplash(app);
        browser::AnnounceReady();
    }
    KeepAssetsComing(app);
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
    sdl::Letterbox lb =
        sdl::Letterbox::Fit(box.pixelWidth, box.pixelHeight, gApp->host->GetWorld().GetDisplay().height);
    Rect r{rect.value("x", 0.0f), rect.value("y", 0.0f), rect.value("w", 0.0f), rect.value("h", 0.0f)};
    Rect out = lb.ToOutput(r);
    const double cssPerPixel = box.width / box.pixelWidth;
    return {{"x", box.left + out.x * cssPerPixel},
            {"y", box.top + out.y * cssPerPixel},
            {"w", out.w * cssPerPixel},
            {"h", out.h * cssPerPixel}};
}

// The page's mirror of what a screen reader can reach, as a list in reading order: the
// object's id, the role, the name, the place on the page, the state, and for a
// group's members the id of their group.
void Mirror(WebApp& app) {
    World& world = app.host->GetWorld();
    // The places follow the canvas on the page too (a turned phone, a resized window).
    const browser::CanvasBox box = browser::Canvas();
    const bool moved = box.left != app.mirroredBox.left || box.top != app.mirroredBox.top ||
                       box.width != app.mirroredBox.width || box.height != app.mirroredBox.height;
    if (world.Changes() == app.mirroredChanges && !moved) return;
    app.mirroredChanges = world.Changes();
    app.mirroredBox = box;
    for (const std::string& line : app.announcer.Update(world)) browser::Announce(line);
    std::vector<AccessNode> nodes = ReadingOrder(world);
    std::unordered_map<int, Object*> objects;
    auto idOf = [&app](const Object* o) {
        auto it = app.ids.emplace(o, static_cast<int>(app.ids.size())).first;
        return it->second;
    };
    nlohmann::json list = nlohmann::json::array();
    for (const AccessNode& n : nodes) {
        nlohmann::json j;
        const int id = idOf(n.object);
        j["id"] = id;
        objects[id] = n.object;
        j["role"] = RoleName(n.role);
        j["name"] = n.name;
        j["screen"] = ScreenRect({{"x", n.rect.x}, {"y", n.rect.y}, {"w", n.rect.w}, {"h", n.rect.h}});
        if (n.focused) j["focused"] = true;
        if (n.value >= 0) j["value"] = static_cast<int>(n.value * 100 + 0.5f);
        if (n.pressed >= 0) j["pressed"] = n.pressed == 1;
        if (Object* group = FocusGroupOf(*n.object)) {
            const int g = idOf(group);
            if (objects.count(g)) j["in"] = g;
        }
        list.push_back(std::move(j));
    }
    std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    app.mirroredObjects = std::move(objects);
    if (text == app.mirrored) return;
    app.mirrored = std::move(text);
    browser::MirrorScreen(app.mirrored);
}

// The object behind a mirrored element, if it is still on screen.
Object* Mirrored(WebApp& app, int id) {
    auto it = app.mirroredObjects.find(id);
    if (it == app.mirroredObjects.end()) return nullptr;
    Object* o = it->second;
    for (Object* v : app.host->GetWorld().VisibleObjects())
        if (v == o) return o;
    return nullptr;
}

// The driver's {"cmd":"key","key":K}: the press goes to the page as a keyboard event, so it
// takes the way of a user's key, through SDL's listener and the window.
std::string PressKeyOnPage(WebApp& app, const nlohmann::json& cmd) {
    using nlohmann::json;
    struct DomKey {
        const char* name;
        const char* key;
        const char* code;
        int keyCode;
        bool shift;
    };
    static const DomKey kKeys[] = {
        {"Tab", "Tab", "Tab", 9, false},          {"Shift+Tab", "Tab", "Tab", 9, true},
        {"Return", "Enter", "Enter", 13, false},  {"Space", " ", "Space", 32, false},
        {"Escape", "Escape", "Escape", 27, false}, {"Up", "ArrowUp", "ArrowUp", 38, false},
        {"Down", "ArrowDown", "ArrowDown", 40, false}, {"Left", "ArrowLeft", "ArrowLeft", 37, false},
        {"Right", "ArrowRight", "ArrowRight", 39, false}, {"1", "1", "Digit1", 49, false},
        {"2", "2", "Digit2", 50, false},          {"3", "3", "Digit3", 51, false},
        {"plus", "+", "NumpadAdd", 107, false},   {"minus", "-", "Minus", 189, false},
    };
    auto k = cmd.find("key");
    if (k == cmd.end() || !k->is_string()) return json{{"ok", false}, {"error", "missing field: key"}}.dump();
    const std::string name = k->get<std::string>();
    for (const DomKey& d : kKeys) {
        if (name != d.name) continue;
        browser::DispatchKeyPress(d.key, d.code, d.keyCode, d.shift);
        app.window->HandleQueuedEvents();
        app.host->GetWorld().ApplyPendingChanges();
        Mirror(app);
        return json{{"ok", true}}.dump();
    }
    return json{{"ok", false}, {"error", "unknown key: " + name + " (one of " + sdl::KeyNames() + ")"}}.dump();
}

}  // namespace
}  // namespace fovea

// A mirrored element was activated (a screen reader's click): what a tap on its object does,
// under the same rules. 1 when the tap was taken.
extern "C" EMSCRIPTEN_KEEPALIVE int fovea_activate(int id) {
    using namespace fovea;
    WebApp& app = *gApp;
    World& world = app.host->GetWorld();
    Object* o = Mirrored(app, id);
    if (!o) return 0;
    SetFocus(world, o);
    const std::string name = o->name;
    TapResult r = world.Tap(*o);
    world.ApplyPendingChanges();
    RefocusAfterPress(world);
    if (r != TapResult::Done) world.log.Info("Screen reader tap on " + name + " refused: " + TapResultText(r));
    Mirror(app);
    return r == TapResult::Done ? 1 : 0;
}

// A screen reader moved to a mirrored element: the focus ring follows it.
extern "C" EMSCRIPTEN_KEEPALIVE void fovea_focus(int id) {
    using namespace fovea;
    WebApp& app = *gApp;
    Object* o = Mirrored(app, id);
    if (!o || !IsFocusable(app.host->GetWorld(), *o)) return;
    SetFocus(app.host->GetWorld(), o);
    Mirror(app);
}

// A mirrored slider was moved by assistive technology: `percent` 0..100.
extern "C" EMSCRIPTEN_KEEPALIVE void fovea_set_value(int id, int percent) {
    using namespace fovea;
    WebApp& app = *gApp;
    Object* o = Mirrored(app, id);
    Slider* s = o ? o->Get<Slider>() : nullptr;
    if (!s || !IsFocusable(app.host->GetWorld(), *o)) return;
    s->SetValue(static_cast<float>(percent) / 100.0f);
    Mirror(app);
}

// {"cmd":...} in, the reply out, as the desktop's --automation. A "get" reply also carries
// "screen": the object's rectangle on the page. "quit" does what the Quit control does.
// {"cmd":...} in, the reply out, as the desktop's --automation with its window commands. A
// "get" reply also carries "screen": the object's rectangle on the page. "quit" does what the
// Quit control does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fovea_automation(const char* line) {
    using nlohmann::json;
    fovea::WebApp& app = *fovea::gApp;
    bool quit = false;
    json command = json::parse(line ? line : "", nullptr, false);
    if (!command.is_discarded() && command.is_object() && command.value("cmd", "") == "key") {
        app.reply = fovea::PressKeyOnPage(app, command);
        return app.reply.c_str();
    }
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
    // The console shows warnings and errors; ?verbose in the address shows every line.
    app.log.echoFrom = browser::PageAsks("verbose") ? LogLevel::Debug : LogLevel::Warning;
    Options options;
    options.assetsDir = "/assets";  // where the data file and the page put them
    sdl::InstallFontMeasure(options.assetsDir);
    auto audio = std::make_unique<DeferredAudio>([]() -> std::unique_ptr<Audio> { return sdl::MixerAudio::Open(gApp->log); });
    app.audio = audio.get();
    app.host = std::make_unique<AppHost>(options, app.log, std::make_unique<BrowserPlatform>(app.log), std::move(audio));
    Reflow::HoldUntilFirstFrame();  // the first frame is the splash alone
    UseListing(app, options.assetsDir);
    app.host->Start();
    HoldSplashUntilReady(app);
    sdl::WindowSetup setup;
    setup.assetsDir = app.host->AssetsDir();
    setup.background = style::kBackground;
    setup.dark = DarkScheme();
    // No window icon: the page has its own icons (the web manifest's), a browser tab none.
    setup.firstFramePresented = [] {
        Reflow::ReleaseHeld();
        gApp->host->FirstFramePresented();
    };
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
