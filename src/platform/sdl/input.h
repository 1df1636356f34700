#pragma once

// What pointers, fingers, the wheel and keys do to the screen tree, in canvas pixels. The
// window translates SDL events into these calls; nothing here touches SDL.

#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/key.h"
#include "platform/services.h"

namespace fovea {
class Object;
class ScrollView;
class Slider;
class World;
}  // namespace fovea

namespace fovea::sdl {

// A press and a release on the same control, the pointer never straying farther than this
// from where it went down, is a tap. Farther, it is a drag.
inline constexpr float kTapSlop = 24;
// Canvas pixels one wheel notch scrolls a scroll view.
inline constexpr float kWheelStep = kLineStep;

// Taps, drags of scroll views and sliders by one pointer (the mouse or the first finger).
class PointerInput {
public:
    explicit PointerInput(World& world) : world(world) {}
    void Press(Vec2 canvas);
    void Move(Vec2 canvas);
    void Release(Vec2 canvas);
    void Cancel();  // a second finger came down: no tap, no drag
    bool Down() const { return down; }
    bool Dragging() const { return dragging; }

private:
    World& world;
    bool down = false;
    bool dragging = false;
    Vec2 start, last;
    Object* pressed = nullptr;     // the control under the press, if any
    Object* scrollObj = nullptr;   // the scroll view a drag would pan
    Object* sliderObj = nullptr;   // the slider a drag moves
};

// The fingers on the screen, in the order they came down, for World::touch.
class TouchTracker {
public:
    void Down(long long id, Vec2 canvas);
    void Move(long long id, Vec2 canvas);
    void Up(long long id);
    void Clear() { fingers.clear(); }
    int Count() const { return static_cast<int>(fingers.size()); }
    bool IsFirst(long long id) const { return !fingers.empty() && fingers.front().id == id; }
    // Positions now and movement since the previous EndFrame, for the first two fingers.
    void Fill(TouchState& state) const;
    void EndFrame();

private:
    struct Finger {
        long long id;
        Vec2 position;
        Vec2 atLastFrame;
    };
    std::vector<Finger> fingers;
};

// The wheel over a point: behaviours that take scroll events get the raw notches (the zoom
// viewer), scroll views get them as pixels.
void Wheel(World& world, Vec2 canvas, Vec2 notches);

// The first visible object named `name` (shown objects only, depth first).
Object* FindVisible(Object& root, const char* name);

}  // namespace fovea::sdl
