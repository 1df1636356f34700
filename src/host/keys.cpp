#include "host/keys.h"

#include <vector>

#include "platform/controls.h"
#include "platform/world.h"

namespace fovea {

namespace {
void Collect(Object& o, const char* name, std::vector<Object*>& out) {
    if (!o.IsShown()) return;
    if (o.name == name) out.push_back(&o);
    for (auto& c : o.Children()) Collect(*c, name, out);
}

bool TapNamed(World& world, const char* name) {
    Object* o = TopmostTappable(world, name);
    return o && world.Tap(*o) == TapResult::Done;
}

ScrollView* LessonMapScroll(World& world) {
    Object* map = world.Root().FindDescendant("lessonsCanvas");
    if (!map || !map->IsVisible()) return nullptr;
    return map->GetInChildren<ScrollView>();
}
}  // namespace

Object* TopmostTappable(World& world, const char* name) {
    std::vector<Object*> found;
    Collect(world.Root(), name, found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        Button* b = (*it)->Get<Button>();
        if (b && b->IsInteractable() && world.TappableAt((*it)->WorldRect().Centre()) == *it) return *it;
    }
    return nullptr;
}

bool PressKey(World& world, Key key) {
    switch (key) {
        case Key::Answer1: return TapNamed(world, "mcAnswer1") || TapNamed(world, "mcpAnswer1");
        case Key::Answer2: return TapNamed(world, "mcAnswer2") || TapNamed(world, "mcpAnswer2");
        case Key::Answer3: return TapNamed(world, "mcAnswer3") || TapNamed(world, "mcpAnswer3");
        case Key::Enter: return TapNamed(world, "ContinueButton") || TapNamed(world, "CheckButton");
        case Key::Escape:
            return TapNamed(world, "CloseButton") || TapNamed(world, "OkButton") || TapNamed(world, "XButton");
        case Key::Up:
        case Key::Down:
        case Key::PageUp:
        case Key::PageDown: {
            ScrollView* sv = LessonMapScroll(world);
            if (!sv || !sv->enabled) return false;
            float page = sv->object().rect.h * 0.8f;
            float step = key == Key::Up ? -160.0f : key == Key::Down ? 160.0f : key == Key::PageUp ? -page : page;
            sv->ScrollBy({0, step});
            return true;
        }
    }
    return false;
}

}  // namespace fovea
