#include "platform/sdl/input.h"

#include <algorithm>
#include <cmath>

#include "platform/controls.h"
#include "platform/sdl/layout.h"
#include "platform/world.h"

namespace fovea::sdl {

namespace {

void VisiblePreOrder(Object& o, std::vector<Object*>& out) {
    if (!o.IsShown()) return;
    out.push_back(&o);
    for (auto& c : o.Children()) VisiblePreOrder(*c, out);
}

bool Doomed(const Object& o) {
    for (const Object* p = &o; p; p = p->Parent())
        if (p->IsDestroyPending()) return true;
    return false;
}

// On the object, and inside every scroll view that clips it (as the world hit-tests taps).
bool HitInside(const Object& o, Vec2 p) {
    if (!o.WorldRect().Contains(p)) return false;
    for (const Object* a = o.Parent(); a; a = a->Parent())
        if (a->Get<ScrollView>() && !a->WorldRect().Contains(p)) return false;
    return true;
}

// The topmost shown object under the point, whatever it carries (as wheel events find theirs).
Object* ObjectAt(World& world, Vec2 p) {
    std::vector<Object*> all;
    VisiblePreOrder(world.Root(), all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it != &world.Root() && !Doomed(**it) && HitInside(**it, p)) return *it;
    return nullptr;
}

// The topmost object that takes a press: a button, an opaque panel or a slider.
Object* GrabberAt(World& world, Vec2 p) {
    std::vector<Object*> all;
    VisiblePreOrder(world.Root(), all);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Object* o = *it;
        if (Doomed(*o)) continue;
        if (!(o->Get<Button>() || o->blocksTaps || o->Get<Slider>())) continue;
        if (HitInside(*o, p)) return o;
    }
    return nullptr;
}

Object* ScrollViewAbove(Object* o) {
    for (; o; o = o->Parent())
        if (o->Get<ScrollView>()) return o;
    return nullptr;
}

// Objects may go between a press and its release: only touch those still in the tree.
bool InTree(Object& root, const Object* o) {
    if (!o) return false;
    if (&root == o) return true;
    for (auto& c : root.Children())
        if (InTree(*c, o)) return true;
    return false;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

Object* FindVisible(Object& root, const char* name) {
    if (!root.IsShown()) return nullptr;
    for (auto& c : root.Children()) {
        if (!c->IsShown()) continue;
        if (c->name == name) return c.get();
        if (Object* found = FindVisible(*c, name)) return found;
    }
    return nullptr;
}

// ---- pointer ----

void PointerInput::Press(Vec2 p) {
    down = true;
    dragging = false;
    start = last = p;
    pressed = sliderObj = scrollObj = nullptr;
    Object* grabber = GrabberAt(world, p);
    if (grabber && grabber->Get<Slider>() && !grabber->Get<Button>()) {
        sliderObj = grabber;
        sliderObj->Get<Slider>()->SetValue(SliderValueAt(sliderObj->WorldRect(), p.x));
        return;
    }
    pressed = world.TappableAt(p);
    scrollObj = ScrollViewAbove(ObjectAt(world, p));
}

void PointerInput::Move(Vec2 p) {
    if (!down) return;
    Object& root = world.Root();
    if (sliderObj) {
        if (InTree(root, sliderObj) && sliderObj->IsVisible())
            sliderObj->Get<Slider>()->SetValue(SliderValueAt(sliderObj->WorldRect(), p.x));
        last = p;
        return;
    }
    if (!dragging && Distance(p, start) > kTapSlop) dragging = true;
    if (dragging && scrollObj && InTree(root, scrollObj) && scrollObj->IsVisible()) {
        auto* sv = scrollObj->Get<ScrollView>();
        // The content follows the finger: moving up shows what lies below.
        if (sv && sv->enabled) sv->ScrollBy({last.x - p.x, last.y - p.y});
    }
    if (dragging) last = p;
}

void PointerInput::Release(Vec2 p) {
    if (!down) return;
    Move(p);
    Object& root = world.Root();
    if (!dragging && !sliderObj && pressed && InTree(root, pressed) && world.TappableAt(p) == pressed)
        world.Tap(*pressed);
    Cancel();
}

void PointerInput::Cancel() {
    down = dragging = false;
    pressed = sliderObj = scrollObj = nullptr;
}

// ---- fingers ----

void TouchTracker::Down(long long id, Vec2 p) {
    for (auto& f : fingers)
        if (f.id == id) {
            f.position = p;
            return;
        }
    fingers.push_back({id, p, p});
}

void TouchTracker::Move(long long id, Vec2 p) {
    for (auto& f : fingers)
        if (f.id == id) f.position = p;
}

void TouchTracker::Up(long long id) {
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; }),
                  fingers.end());
}

void TouchTracker::Fill(TouchState& state) const {
    state = TouchState{};
    state.count = Count();
    for (size_t i = 0; i < 2 && i < fingers.size(); ++i) {
        state.position[i] = fingers[i].position;
        state.delta[i] = {fingers[i].position.x - fingers[i].atLastFrame.x,
                          fingers[i].position.y - fingers[i].atLastFrame.y};
    }
}

void TouchTracker::EndFrame() {
    for (auto& f : fingers) f.atLastFrame = f.position;
}

// ---- wheel ----

void Wheel(World& world, Vec2 p, Vec2 notches) {
    for (Object* o = ObjectAt(world, p); o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->WantsScroll()) {
                world.Scroll(p, notches);
                return;
            }
        }
        if (auto* sv = o->Get<ScrollView>(); sv && sv->enabled) {
            world.Scroll(p, {notches.x * kWheelStep, notches.y * kWheelStep});
            return;
        }
    }
}

// ---- keys ----

namespace {

// Visible objects with one of the names, the topmost (drawn last) first.
std::vector<Object*> VisibleNamed(World& world, std::initializer_list<const char*> names) {
    std::vector<Object*> all, found;
    VisiblePreOrder(world.Root(), all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        for (const char* n : names)
            if ((*it)->name == n && !Doomed(**it)) found.push_back(*it);
    return found;
}

bool TapFirst(World& world, const std::vector<Object*>& candidates) {
    for (Object* o : candidates)
        if (world.Tap(*o) == TapResult::Done) return true;
    return false;
}

ScrollView* MapScrollView(World& world) {
    if (Object* map = FindVisible(world.Root(), "lessonsCanvas"))
        if (auto* sv = map->GetInChildren<ScrollView>(); sv && sv->enabled && sv->object().IsVisible()) return sv;
    std::vector<Object*> all;
    VisiblePreOrder(world.Root(), all);
    for (Object* o : all)
        if (auto* sv = o->Get<ScrollView>(); sv && sv->enabled) return sv;
    return nullptr;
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
    const float page = std::max(kWheelStep, sv->object().rect.h * 0.85f);
    float dy = 0;
    switch (key) {
        case Key::LineUp: dy = -kWheelStep; break;
        case Key::LineDown: dy = kWheelStep; break;
        case Key::PageUp: dy = -page; break;
        case Key::PageDown: dy = page; break;
        case Key::Home: dy = -1e7f; break;
        case Key::End: dy = 1e7f; break;
        default: break;
    }
    sv->ScrollBy({0, dy});
    return true;
}

}  // namespace fovea::sdl
