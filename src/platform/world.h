#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scheduler.h"
#include "platform/services.h"

namespace fovea {

class Button;

// How the screens are to be shown. The canvas is always 1080 wide; its height follows the shape
// of the screen (see Display::HeightFor). Texts are drawn `textScale` times their set size, and
// the screens lay themselves out again when it or the height changes. `dark` draws the tree in
// the dark theme's colours (the front end's colour maps).
struct Display {
    static constexpr float kWidth = 1080;
    static constexpr float kMinHeight = 1920;  // 16:9
    static constexpr float kMaxHeight = 2520;  // 21:9
    float height = kMinHeight;
    float textScale = 1;
    bool dark = false;
    bool operator==(const Display&) const = default;
    // The canvas height for an output of this shape: as tall as the screen in portrait within
    // 16:9 to 21:9; wider shapes (landscape, desktop windows) get the 16:9 column.
    static float HeightFor(float outputWidth, float outputHeight);
};

enum class TapResult { Done, NotVisible, NoButton, NotInteractable, Covered };
const char* TapResultText(TapResult r);

// One running app: the screen tree and the services its behaviours use. Behaviours and the
// app's static services reach it through World::Current(); tests build one per case.
class World {
public:
    World(Log& log, Prefs& prefs, Resources& resources, Random& random, Audio& audio, Platform& platform);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    Object& Root() { return *root; }
    const Display& GetDisplay() const { return display; }
    // Sizes the root to the canvas and marks the frame for redrawing when anything changed.
    void SetDisplay(const Display& value);
    Log& log;
    Prefs& prefs;
    Resources& resources;
    Random& random;
    Audio& audio;
    Platform& platform;
    Scheduler scheduler;
    Clock clock;
    TouchState touch;

    // The interface's current selection: the object whose tap is being handled.
    Object* currentSelection = nullptr;
    void ClearSelection() { currentSelection = nullptr; }
    // The keyboard focus (platform/focus.h moves it); null when nothing has it.
    Object* focused = nullptr;

    // Brings every object under the root to life: OnCreate in tree order, then OnStart.
    void Activate();
    // One frame: behaviours' OnFrame (visible objects), due delayed steps, then the tree changes
    // of this frame (destroyed objects go, new behaviours are created and started).
    void Frame(float seconds);
    void ApplyPendingChanges();

    // Taps as a user makes them.
    TapResult Tap(Object& target);
    TapResult TapAt(Vec2 point);
    void Scroll(Vec2 point, Vec2 delta);
    // Run after every tap a button took, in order: what must follow the tap's changes at once
    // (layouts that grow with new texts) before the next frame or the next driver command.
    std::vector<std::function<void()>> afterTap;
    Object* TappableAt(Vec2 point);  // the topmost object that takes taps at the point
    Object* ObjectAt(Vec2 point);    // the topmost visible object at the point, whatever it carries
    // Visible objects staying this frame, in drawing order (later ones on top).
    std::vector<Object*> VisibleObjects();
    // On the object's rect and inside every scroll view that clips it.
    static bool HitInside(const Object& o, Vec2 point);
    Object* FindWithTag(const std::string& tag);  // first visible object carrying the tag

    // Changes since the last call: the front end redraws only when something changed.
    bool TakeDirty() {
        bool d = dirty;
        dirty = false;
        return d;
    }
    void MarkDirty() {
        dirty = true;
        ++changes;
    }
    // Counts the changes: a mirror of the tree (the web page's accessibility layer) compares it
    // with the count it last saw, since TakeDirty belongs to the drawing.
    unsigned long long Changes() const { return changes; }
    bool quitRequested = false;

    // Static state of the app's services that must not outlive this world (run in reverse order).
    void AtTeardown(std::function<void()> step) { teardown.push_back(std::move(step)); }

private:
    void CreateAndStart(Object& o);
    void AfterTap();
    void Destroy(Object& o);
    std::unique_ptr<Object> root;
    Display display;
    bool dirty = true;
    unsigned long long changes = 1;
    World* previous = nullptr;
    std::vector<std::function<void()>> teardown;
};

}  // namespace fovea
