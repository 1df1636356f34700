#include "host/keys.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/world.h"

namespace fovea {

namespace {

constexpr float kZoomNotches = 2;    // a key press zooms as far as two wheel notches

// Visible objects with one of the names, the topmost (drawn last) first.
std::vector<Object*> VisibleNamed(World& world, std::initializer_list<const char*> names) {
    std::vector<Object*> all = world.VisibleObjects(), found;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        for (const char* n : names)
            if ((*it)->name == n) found.push_back(*it);
    return found;
}

bool TapFirst(World& world, const std::vector<Object*>& candidates) {
    for (Object* o : candidates)
        if (world.Tap(*o) == TapResult::Done) return true;
    return false;
}

ScrollView* MapScrollView(World& world) {
    for (Object* map : VisibleNamed(world, {"lessonsCanvas"}))
        if (auto* sv = map->GetInChildren<ScrollView>(); sv && sv->enabled && sv->object().IsVisible()) return sv;
    for (Object* o : world.VisibleObjects())
        if (auto* sv = o->Get<ScrollView>(); sv && sv->enabled) return sv;
    return nullptr;
}

}  // namespace

Object* TopmostTappable(World& world, const char* name) {
    for (Object* o : VisibleNamed(world, {name})) {
        Button* b = o->Get<Button>();
        if (b && b->IsInteractable() && world.TappableAt(o->WorldRect().Centre()) == o) return o;
    }
    return nullptr;
}

namespace {

// + and -: the viewer's own buttons when it has them, else the wheel over the figure.
bool Zoom(World& world, bool in) {
    if (TapFirst(world, VisibleNamed(world, {in ? "ZoomInButton" : "ZoomOutButton"}))) return true;
    for (Object* o : VisibleNamed(world, {"zoomImage"})) {
        if (!o->IsVisible()) continue;
        world.Scroll(o->WorldRect().Centre(), {0, in ? kZoomNotches : -kZoomNotches});
        return true;
    }
    return false;
}

// `direction` is -1 (left) or 1 (right): the slider says how far a key moves it.
bool StepSlider(World& world, float direction) {
    Object* f = FocusedObject(world);
    Slider* s = f ? f->Get<Slider>() : nullptr;
    if (!s) return false;
    s->SetValue(s->Value() + direction * s->keyStep);
    return true;
}

}  // namespace

bool PressKey(World& world, Key key) {
    switch (key) {
        case Key::Answer1:
        case Key::Answer2:
        case Key::Answer3: {
            int n = 1 + static_cast<int>(key) - static_cast<int>(Key::Answer1);
            std::string mc = "mcAnswer" + std::to_string(n), mcp = "mcpAnswer" + std::to_string(n);
            return TapFirst(world, VisibleNamed(world, {mc.c_str(), mcp.c_str()}));
        }
        case Key::Next:
        case Key::Previous:
            return MoveFocus(world, key == Key::Next ? 1 : -1);
        case Key::Confirm:
        case Key::Activate:
            // The focused control first; without one, Return checks or goes on.
            if (Object* f = FocusedObject(world); f && f->Get<Button>()) {
                const bool done = world.Tap(*f) == TapResult::Done;
                world.ApplyPendingChanges();
                RefocusAfterPress(world);
                return done;
            }
            if (key == Key::Activate) return false;
            return TapFirst(world, VisibleNamed(world, {"CheckButton", "ContinueButton"}));
        case Key::Back:
            // A notice or panel on top closes first (the leave question is answered "Stay");
            // only then does Esc do what the leave button does, question included.
            return TapFirst(world, VisibleNamed(world, {"CloseButton", "OkButton", "CancelButton", "StayButton"})) ||
                   TapFirst(world, VisibleNamed(world, {"XButton"}));
        case Key::Left:
        case Key::Right:
            if (StepSlider(world, key == Key::Left ? -1.0f : 1.0f)) return true;
            return MoveFocusInGroup(world, {key == Key::Left ? -1.0f : 1.0f, 0});
        case Key::ZoomIn:
        case Key::ZoomOut:
            return Zoom(world, key == Key::ZoomIn);
        case Key::LineUp:
        case Key::LineDown:
            // Within the answers, the labels or the pairs board the arrows move the focus;
            // elsewhere they scroll.
            if (MoveFocusInGroup(world, {0, key == Key::LineUp ? -1.0f : 1.0f})) return true;
            break;
        default:
            break;
    }
    ScrollView* sv = MapScrollView(world);
    if (!sv) return false;
    const float page = std::max(kLineStep, sv->object().rect.h * 0.85f);
    float dy = 0;
    switch (key) {
        case Key::LineUp: dy = -kLineStep; break;
        case Key::LineDown: dy = kLineStep; break;
        case Key::PageUp: dy = -page; break;
        case Key::PageDown: dy = page; break;
        case Key::Home: dy = -1e7f; break;
        case Key::End: dy = 1e7f; break;
        default: break;
    }
    sv->ScrollBy({0, dy});
    return true;
}

}  // namespace fovea
