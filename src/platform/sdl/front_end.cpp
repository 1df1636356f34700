/*
 * Connects the window and the offscreen drawing to the host through two hooks. RunWindowed builds
 * log, sound, host and window app in that order, then repeats Frame() with a wait for events in
 * between until Frame() returns false. AttachScreenshotCommand gives the automation driver one
 * callback that answers `screenshot` and `wheel` with a JSON string, drawing on a canvas of its
 * own and not in the window.
 */
#include "platform/sdl/front_end.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host/app_host.h"
#include "host/automation.h"
#include "host/run.h"
#include "platform/sdl/input.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"

namespace fovea {

void RegisterWindowFrontEnd() {
    gWindowRunner = &RunWindowed;
    gAutomationExtender = &AttachScreenshotCommand;
}

int RunWindowed(const Options& options) {
    int code = 1;
    {
        // Locals go in reverse order, so `app` is destroyed before the host and the log it was
        // given, and the log goes last.
        Log log;
        std::unique_ptr<Audio> audio = sdl::MixerAudio::Open(log);
        AppHost host(options, log, std::move(audio));
        host.Start();
        auto app = sdl::WindowApp::Create(host, log);
        if (!app) return 1;
        // Measurements (tools/measure_startup.sh): "first-frame" or "content" ends the run there.
        if (const char* m = std::getenv("FOVEA_EXIT_AFTER")) {
            app->quitAfterFirstFrame = std::string(m) == "first-frame";
            app->quitAfterContent = std::string(m) == "content";
        }
        while (app->Frame()) SDL_WaitEventTimeout(nullptr, app->WaitMilliseconds());
        code = app->ExitCode();
    }  // the window, the app and its sound go before SDL itself
    SDL_Quit();
    return code;
}

void AttachScreenshotCommand(AppHost& host, AutomationDriver& driver) {
    // One canvas for the driver's life: its caches stay warm between screenshots.
    auto canvas = std::make_shared<std::unique_ptr<sdl::OffscreenCanvas>>();
    // The callback keeps this bare pointer, so the host has to outlive the driver's use of
    // `extension`.
    AppHost* h = &host;
    // std::function needs a callable that can be copied, hence the shared_ptr around the
    // unique_ptr.
    driver.extension = [canvas, h](const std::string& cmd, const void* raw) -> std::string {
        using nlohmann::json;
        auto fail = [](const std::string& message) { return json{{"ok", false}, {"error", message}}.dump(); };
        // `raw` must point at an nlohmann::json, since a void pointer carries no type.
        const json& j = *static_cast<const json*>(raw);
        if (cmd == "screenshot") {
            auto file = j.find("file");
            if (file == j.end() || !file->is_string() || file->get<std::string>().empty())
                return fail("missing field: file");
            // Made at the first screenshot. One that is not Ok() is kept too, and asked again next
            // time.
            if (!*canvas) *canvas = std::make_unique<sdl::OffscreenCanvas>(h->AssetsDir(), &h->GetLog());
            if (!(*canvas)->Ok()) return fail("no software renderer");
            if (!(*canvas)->Render(h->GetWorld().Root())) return fail("drawing failed");
            const std::string path = file->get<std::string>();
            if (!(*canvas)->SavePng(path)) return fail("cannot write " + path + ": " + SDL_GetError());
            // The size is written out here, not read from the canvas, so the two must change
            // together.
            return json{{"ok", true}, {"file", path}, {"width", 1080}, {"height", 1920}}.dump();
        }
        if (cmd == "wheel") {
            // Wheel notches over the centre of an object, as the window delivers them.
            auto target = j.find("target");
            auto y = j.find("y");
            if (target == j.end() || !target->is_string()) return fail("missing field: target");
            if (y == j.end() || !y->is_number()) return fail("missing field: y");
            Object* o = AutomationDriver::Resolve(h->GetWorld().Root(), target->get<std::string>());
            if (!o) return fail("unknown target: " + target->get<std::string>());
            sdl::Wheel(h->GetWorld(), o->WorldRect().Centre(), {0, y->get<float>()});
            h->GetWorld().ApplyPendingChanges();
            return json{{"ok", true}}.dump();
        }
        return {};
    };
}

}  // namespace fovea
