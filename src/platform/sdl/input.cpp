/*
 * Turns pointer, finger and wheel events into calls on the world. PointerInput settles at Press
 * which slider, tap target or scroll view the gesture may act on; Move and Release look those
 * objects up in the tree again before using them. TouchTracker measures finger movement since the
 * last EndFrame, so Fill has to come before EndFrame. Wheel climbs from the object under the
 * pointer to find who takes the scroll.
 */
#include "platform/sdl/input.h"

#include <algorithm>
#include <cmath>

#include "platform/controls.h"
#include "platform/sdl/layout.h"
#include "platform/world.h"

namespace fovea::sdl {

namespace {

// The topmost object that takes a press: a button, an opaque panel or a slider.
Object* GrabberAt(World& world, Vec2 p) {
    auto all = world.VisibleObjects();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Object* o = *it;
        if ((o->Get<Button>() || o->blocksTaps || o->Get<Slider>()) && World::HitInside(*o, p)) return o;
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
    // Compares addresses and does not read through `o`, which may be destroyed already.
    if (&root == o) return true;
    for (auto& c : root.Children())
        if (InTree(*c, o)) return true;
    return false;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Searches depth first and skips hidden branches; the root's own name is not compared.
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
    // A button or opaque panel above a slider is found first and keeps the press from it.
    Object* grabber = GrabberAt(world, p);
    if (grabber && grabber->Get<Slider>() && !grabber->Get<Button>()) {
        sliderObj = grabber;
        sliderObj->Get<Slider>()->SetValue(SliderValueAt(sliderObj->WorldRect(), p.x));
        return;
    }
    pressed = world.TappableAt(p);
    scrollObj = ScrollViewAbove(world.ObjectAt(p));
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
    // Once set, `dragging` holds until the release, so coming back to the start makes no tap.
    if (!dragging && Distance(p, start) > kTapSlop) dragging = true;
    if (dragging && scrollObj && InTree(root, scrollObj) && scrollObj->IsVisible()) {
        auto* sv = scrollObj->Get<ScrollView>();
        // The content follows the finger: moving up shows what lies below.
        if (sv && sv->enabled) sv->ScrollBy({last.x - p.x, last.y - p.y});
    }
    // `last` stays at the press point until the drag begins: pressed at y 100 and first past the
    // slop at y 80, the content scrolls by the full 20.
    if (dragging) last = p;
}

void PointerInput::Release(Vec2 p) {
    if (!down) return;
    // Handles the final position first, so a jump beyond the slop at release counts as a drag and
    // not as a tap.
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
            // A repeated Down keeps `atLastFrame`, so the movement of this frame is not lost.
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
    // Covers the two earliest fingers still down; with one finger, the second slot keeps its
    // default.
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
    // The nearest taker wins: a behaviour gets 2 notches as 2, an enabled scroll view gets them as
    // 2 * kWheelStep. With neither on the way up, nothing scrolls.
    for (Object* o = world.ObjectAt(p); o; o = o->Parent()) {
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

}  // namespace fovea::sdl
