/*
 * Gives the automation driver four commands: saving a picture of the world, reshaping its display,
 * turning the wheel over an object and pressing a named key. The callback takes a command name
 * with its JSON fields and returns a JSON reply, in which "ok" is false and "error" holds the
 * reason when a field is bad or a step fails. Wheel and key end by applying the world's pending
 * changes, so the next command meets their result. The host is kept as a plain pointer and must
 * outlive the callback.
 */
#include "app/window_commands.h"

#include "app/theme.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host/app_host.h"
#include "host/automation.h"
#include "host/keys.h"
#include "platform/sdl/input.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"
#include "scene/style.h"

namespace fovea {

void AddWindowCommands(AppHost& host, AutomationDriver& driver) {
    // One canvas for the driver's life: its caches stay warm between screenshots.
    auto canvas = std::make_shared<std::unique_ptr<sdl::OffscreenCanvas>>();
    AppHost* h = &host;
    // Holding the canvas through a shared pointer keeps this lambda copyable, which capturing the
    // unique_ptr itself would not, and copies of it share one canvas.
    driver.extension = [canvas, h](const std::string& cmd, const void* raw) -> std::string {
        using nlohmann::json;
        auto fail = [](const std::string& message) { return json{{"ok", false}, {"error", message}}.dump(); };
        // The cast is unchecked: the caller has to pass the address of an nlohmann::json value.
        const json& j = *static_cast<const json*>(raw);
        if (cmd == "screenshot") {
            auto file = j.find("file");
            if (file == j.end() || !file->is_string() || file->get<std::string>().empty())
                return fail("missing field: file");
            // The first request with a usable file name builds the canvas; later ones draw on the
            // same one.
            if (!*canvas)
                *canvas =
                    std::make_unique<sdl::OffscreenCanvas>(h->AssetsDir(), &h->GetLog(), style::kBackground, DarkScheme());
            if (!(*canvas)->Ok()) return fail("no software renderer");
            if (!(*canvas)->Render(h->GetWorld().Root())) return fail("drawing failed");
            const std::string path = file->get<std::string>();
            if (!(*canvas)->SavePng(path)) return fail("cannot write " + path + ": " + sdl::LastError());
            const int height = static_cast<int>(std::lround(h->GetWorld().GetDisplay().height));
            return json{{"ok", true}, {"file", path}, {"width", 1080}, {"height", height}}.dump();
        }
        if (cmd == "resize") {
            // The canvas shaped as a window or screen of this size would shape it.
            auto w = j.find("width");
            auto ht = j.find("height");
            // The type tests come before get(), which throws on a value that is not a number.
            if (w == j.end() || !w->is_number() || ht == j.end() || !ht->is_number() || w->get<double>() <= 0 ||
                ht->get<double>() <= 0)
                return fail("missing field: width and height (positive numbers)");
            World& world = h->GetWorld();
            Display d = world.GetDisplay();
            d.height = Display::HeightFor(w->get<float>(), ht->get<float>());
            world.SetDisplay(d);
            world.Frame(0);
            return json{{"ok", true}, {"canvas", {{"width", 1080}, {"height", d.height}}}}.dump();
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
        if (cmd == "key") {
            // The press as SDL hands it to the window, through the window's own key handling.
            auto key = j.find("key");
            if (key == j.end() || !key->is_string()) return fail("missing field: key");
            auto press = sdl::KeyPressNamed(key->get<std::string>());
            if (!press) return fail("unknown key: " + key->get<std::string>() + " (one of " + sdl::KeyNames() + ")");
            bool handled = false;
            // A known name may still map to no key of the world; the reply is then ok with handled
            // false.
            if (auto k = sdl::KeyOf(*press)) handled = PressKey(h->GetWorld(), *k);
            h->GetWorld().ApplyPendingChanges();
            return json{{"ok", true}, {"handled", handled}}.dump();
        }
        // An empty string, where the branches above return JSON, tells the caller that the command
        // is none of these.
        return {};
    };
}

}  // namespace fovea
