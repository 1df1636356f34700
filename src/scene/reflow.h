#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/world.h"

namespace fovea {

// Lays its screen out again when the display (canvas height, text size) or one of the watched
// texts changes. Screens are built once; their layout function moves and sizes their objects,
// so buttons grow with their text and what no longer fits the canvas scrolls. The layout runs
// when the screen is created and in every frame it is visible that something changed, before
// the frame is drawn.
//
// The first frame of a window shows only the splash, which covers the canvas, so the entry
// points hold every other screen's first layout (shaping its texts at each size is most of the
// work before that frame) until the frame is up: `HoldUntilFirstFrame` before the scene is
// built, `ReleaseHeld` once the frame is presented, which lays them out at once, before any
// input or driver command is read.
class Reflow : public Behaviour {
public:
    std::function<void(const Display&)> layout;
    std::vector<Object*> watched;  // objects whose texts or showing decide sizes (answers, explanations)
    bool neededForFirstFrame = false;  // the splash: laid out even while the others are held

    ~Reflow() override {
        if (!Held().empty()) Held().erase(std::remove(Held().begin(), Held().end(), this), Held().end());
    }
    void OnCreate() override {
        if (Holding() && !neededForFirstFrame) {
            Held().push_back(this);
            return;
        }
        Run();
    }
    void OnFrame(float) override {
        if (Holding() && !neededForFirstFrame) return;
        Run();
    }
    static void HoldUntilFirstFrame() { Holding() = true; }
    static void ReleaseHeld() {
        Holding() = false;
        std::vector<Reflow*> held;
        held.swap(Held());
        for (Reflow* r : held) r->Run();
    }
    void Run() {
        const Display& d = World::Current().GetDisplay();
        std::string now = std::to_string(d.height) + '/' + std::to_string(d.textScale);
        for (Object* o : watched) {
            now += o->IsShown() ? '\x1f' : '\x1e';
            now += TextValue(*o);
        }
        if (now == key || !layout) return;
        key = std::move(now);
        layout(d);
        object().Touch();
    }

private:
    static bool& Holding() {
        static bool holding = false;
        return holding;
    }
    static std::vector<Reflow*>& Held() {
        static auto* held = new std::vector<Reflow*>;  // never destroyed: screens may outlive it at exit
        return *held;
    }
    std::string key;
};

// Runs the layout of every visible screen that has one (after a tap changed their texts).
inline void ReflowVisible(Object& o) {
    if (!o.IsShown()) return;
    if (auto* r = o.Get<Reflow>()) r->Run();
    for (auto& child : o.Children()) ReflowVisible(*child);
}

// Layout arithmetic shared by the screens.
namespace reflow {
// A line of text at `size` (canvas pixels, before scaling) and the scale.
inline float Line(float size, float scale) { return size * scale * 1.36f; }
// The height of the text inside `o` wrapped into `width`.
inline float TextIn(Object& o, float width, float scale) {
    const Text* t = TextOf(o);
    return t ? TextHeight(*t, width, scale) : 0;
}

// What an object needs in height at the text size: a text label its wrapped text (and room for
// the button art around a button's caption), anything else its designed height.
inline float Needed(Object& o, const Rect& design, float scale) {
    Text* t = o.Get<Text>();
    const bool button = o.Get<Button>() != nullptr;
    if (!t) {
        // A button whose caption is a child label (the primary buttons) grows with it.
        // (A caption that wraps, beside a tick box say, as tall as its lines.)
        if (button)
            if (Object* label = o.FindDescendant("Label"); label && label->Get<Text>()) {
                const float wrapped = label->rect.w > 0 ? TextIn(*label, label->rect.w, scale) : 0;
                return std::max(design.h, std::max(Line(label->Get<Text>()->fontSize, scale), wrapped) + 56);
            }
        return design.h;
    }
    if (button) return std::max(design.h, Line(t->fontSize, scale) + 48);
    return std::max(design.h, TextHeight(*t, design.w, scale) + 16);
}

// A card or screen laid out as rows from top to bottom (objects whose design tops are equal
// share a row): each row grows to what its objects need at the text size and the rows below it
// move down by as much; a row whose objects are all hidden takes no room. The container grows
// (or shrinks) by the sum. Designed at 100%: the design rects are read once, when the stack is
// made.
class Stack {
public:
    explicit Stack(Object& container) : box(&container), boxDesign(container.rect) {
        for (auto& child : container.Children()) items.push_back({child.get(), child->rect});
    }
    // Gives how much taller the container became.
    float Apply(float scale) {
        std::vector<float> tops;
        for (auto& i : items)
            if (std::find(tops.begin(), tops.end(), i.design.y) == tops.end()) tops.push_back(i.design.y);
        std::sort(tops.begin(), tops.end());
        float shift = 0;
        for (size_t k = 0; k < tops.size(); ++k) {
            const float top = tops[k];
            bool shown = false;
            for (auto& i : items) shown = shown || (i.design.y == top && i.object->IsShown());
            if (!shown) {
                // The next row moves up into its place.
                shift -= (k + 1 < tops.size() ? tops[k + 1] : boxDesign.h) - top;
                continue;
            }
            float grow = 0;
            for (auto& i : items)
                if (i.design.y == top) grow = std::max(grow, Needed(*i.object, i.design, scale) - i.design.h);
            for (auto& i : items) {
                if (i.design.y != top) continue;
                i.object->rect = {i.design.x, i.design.y + shift, i.design.w, i.design.h + grow};
                // A caption child follows its button's height.
                if (Object* label = i.object->FindDescendant("Label"); label && label->Parent() == i.object)
                    label->rect.h = i.object->rect.h - 2 * label->rect.y;
            }
            shift += grow;
        }
        box->rect.h = boxDesign.h + shift;
        return shift;
    }

private:
    struct Item {
        Object* object;
        Rect design;
    };
    Object* box;
    Rect boxDesign;
    std::vector<Item> items;
};

}  // namespace reflow

}  // namespace fovea
