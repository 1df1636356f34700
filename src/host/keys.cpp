#include "host/keys.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/world.h"

namespace fovea {

namespace {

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

bool PressKey(World& world, Key key) {
    switch (key) {
        case Key::Answer1:
        case Key::Answer2:
        case Key::Answer3: {
            int n = 1 + static_cast<int>(key) - static_cast<int>(Key::Answer1);
            std::string mc = "mcAnswer" + std::to_string(n), mcp = "mcpAnswer" + std::to_string(n);
            return TapFirst(world, VisibleNamed(world, {mc.c_str(), mcp.c_str()}));
        }
        case Key::Confirm:
            return TapFirst(world, VisibleNamed(world, {"CheckButton", "ContinueButton"}));
        case Key::Back:
            // A notice or panel on top closes first; only then does Esc leave the run.
            return TapFirst(world, VisibleNamed(world, {"CloseButton", "OkButton"})) ||
                   TapFirst(world, VisibleNamed(world, {"XButton"}));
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
