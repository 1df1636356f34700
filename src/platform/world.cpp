/*
 * Runs the object tree: brings behaviours to life, calls them each frame, routes taps and scrolls
 * to the objects under a point, and frees what was destroyed. Activate starts the behaviours
 * already in the tree; each Frame then runs the visible ones, advances the scheduler and applies
 * pending changes. Objects marked for destruction stay in the tree until ApplyPendingChanges frees
 * them, so the walks here test for them and pass them over. Hit tests go through the tree order
 * backwards, so later and deeper objects win.
 */
#include "platform/world.h"

#include <functional>
#include <vector>

#include "platform/controls.h"

namespace fovea {

namespace {
World* gCurrent = nullptr;

// Lists a parent before its children. With `visibleOnly` a hidden object cuts off its whole
// subtree, so descendants of a hidden parent never appear.
void PreOrder(Object& o, std::vector<Object*>& out, bool visibleOnly) {
    if (visibleOnly && !o.IsShown()) return;
    out.push_back(&o);
    for (auto& child : o.Children()) PreOrder(*child, out, visibleOnly);
}

bool PendingDestroy(const Object& o) { return o.IsGoingAway(); }
}  // namespace

const char* TapResultText(TapResult r) {
    switch (r) {
        case TapResult::Done: return "done";
        case TapResult::NotVisible: return "not visible";
        case TapResult::NoButton: return "not a button";
        case TapResult::NotInteractable: return "not interactable";
        case TapResult::Covered: return "covered by another object";
    }
    return "unknown";
}

World::World(Log& l, Prefs& p, Resources& r, Random& rnd, Audio& a, Platform& pl)
    : log(l), prefs(p), resources(r), random(rnd), audio(a), platform(pl), root(std::make_unique<Object>("root")) {
    root->world = this;
    root->rect = {0, 0, 1080, 1920};
    // Worlds nest: the destructor puts `previous` back, so they must be destroyed in the reverse
    // order of their creation.
    previous = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Behaviours may reach World::Current() while they are torn down.
    root.reset();
    // The tree is gone by now, but this world is still the current one. The last step registered
    // runs first.
    for (auto it = teardown.rbegin(); it != teardown.rend(); ++it) (*it)();
    gCurrent = previous;
}

// Gives the canvas the proportions of the window at a fixed width: 400 by 800 asks for twice
// kWidth, which is then held between the two limits. An empty size gets the minimum, which also
// avoids dividing by zero.
float Display::HeightFor(float w, float h) {
    if (w <= 0 || h <= 0) return kMinHeight;
    const float tall = kWidth * h / w;
    if (tall < kMinHeight) return kMinHeight;
    return tall > kMaxHeight ? kMaxHeight : tall;
}

void World::SetDisplay(const Display& value) {
    if (value == display) return;
    display = value;
    // Tap takes the root's rectangle as the edge of the canvas, so it has to follow the display.
    root->rect = {0, 0, Display::kWidth, display.height};
    dirty = true;
}

// Needs a living world; HasCurrent tells whether there is one.
World& World::Current() { return *gCurrent; }
bool World::HasCurrent() { return gCurrent != nullptr; }

// Works in two rounds, so that OnCreate has been called on the whole batch before the first
// OnStart. Components added by these handlers are not in the batch; ApplyPendingChanges picks them
// up.
void World::CreateAndStart(Object& top) {
    std::vector<Object*> all;
    PreOrder(top, all, false);
    std::vector<Behaviour*> fresh;
    for (Object* o : all) {
        for (auto& c : o->Components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->created) continue;
            // Set before OnCreate is called, so a further walk started from a handler does not
            // collect the behaviour again.
            b->created = true;
            fresh.push_back(b);
        }
    }
    // OnCreate may add components or destroy objects: walk the snapshot, skipping the dead.
    for (Behaviour* b : fresh)
        if (!PendingDestroy(b->object())) b->OnCreate();
    for (Behaviour* b : fresh) {
        if (b->started || PendingDestroy(b->object())) continue;
        b->started = true;
        b->OnStart();
    }
}

void World::Activate() {
    CreateAndStart(*root);
    ApplyPendingChanges();
}

// Frees the object with its subtree at once. The scheduler, selection and focus must let go of
// each descendant first, or they would keep pointers to freed objects. The root has no parent and
// is not freed here.
void World::Destroy(Object& o) {
    std::vector<Object*> all;
    PreOrder(o, all, false);
    for (Object* d : all) {
        scheduler.CancelOwnedBy(*d);
        if (currentSelection == d) currentSelection = nullptr;
        if (focused == d) focused = nullptr;
    }
    if (Object* parent = o.Parent()) parent->ReleaseChild(&o);  // unique_ptr goes out of scope here
}

void World::ApplyPendingChanges() {
    // Destroying and starting can each cause more of both, so passes repeat until one finds
    // nothing to do. The limit keeps behaviours that go on adding others from holding up the frame
    // forever; the rest waits for the next call.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<Object*> all;
        PreOrder(*root, all, false);
        // An object whose parent is going away is left out: freeing the parent frees it too, and
        // its pointer would dangle when the loop got there.
        std::vector<Object*> doomed;
        for (Object* o : all)
            if (o->IsDestroyPending() && o != root.get() && !(o->Parent() && PendingDestroy(*o->Parent())))
                doomed.push_back(o);
        if (!doomed.empty()) {
            for (Object* o : doomed) Destroy(*o);
            continue;  // the snapshot now holds freed objects: walk the tree again
        }
        // Behaviours added by handlers during the frame come to life now.
        bool anyFresh = false;
        for (Object* o : all)
            for (auto& c : o->Components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->created) anyFresh = true;
        if (!anyFresh) return;
        CreateAndStart(*root);
    }
}

void World::Frame(float seconds) {
    std::vector<Object*> visible;
    PreOrder(*root, visible, true);
    // Fixed before the first OnFrame, so a behaviour added during this frame first runs in the
    // next one.
    std::vector<Behaviour*> running;
    for (Object* o : visible)
        for (auto& c : o->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->started) running.push_back(b);
    for (Behaviour* b : running) {
        // An earlier behaviour this frame may have destroyed or hidden this one.
        if (PendingDestroy(b->object()) || !b->object().IsVisible()) continue;
        b->OnFrame(seconds);
    }
    scheduler.Advance(seconds);
    // Comes last because it frees objects that `running` still points to.
    ApplyPendingChanges();
}

// Only ancestors with a ScrollView clip: a row scrolled out of its list cannot be hit, while a
// child reaching outside a plain parent can.
bool World::HitInside(const Object& o, Vec2 p) {
    if (!o.WorldRect().Contains(p)) return false;
    for (const Object* a = o.Parent(); a; a = a->Parent())
        if (a->Get<ScrollView>() && !a->WorldRect().Contains(p)) return false;
    return true;
}

std::vector<Object*> World::VisibleObjects() {
    std::vector<Object*> visible, staying;
    PreOrder(*root, visible, true);
    for (Object* o : visible)
        if (!o->IsGoingAway()) staying.push_back(o);
    return staying;
}

Object* World::TappableAt(Vec2 point) {
    auto visible = VisibleObjects();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        Object* o = *it;
        // Objects that are neither buttons nor tap blockers let the tap through to what lies
        // beneath.
        if ((o->Get<Button>() || o->blocksTaps) && HitInside(*o, point)) return o;
    }
    return nullptr;
}

// Unlike TappableAt, accepts objects of any kind. The root is left out, since it would match
// everywhere on the canvas.
Object* World::ObjectAt(Vec2 point) {
    auto visible = VisibleObjects();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it)
        if (*it != root.get() && HitInside(**it, point)) return *it;
    return nullptr;
}

// Stands for a finger at the target's centre. The checks run in order and the first that fails
// gives the result.
TapResult World::Tap(Object& target) {
    if (!target.IsVisible() || PendingDestroy(target)) return TapResult::NotVisible;
    Button* button = target.Get<Button>();
    if (!button) return TapResult::NoButton;
    if (!button->IsInteractable()) return TapResult::NotInteractable;
    Rect r = target.WorldRect();
    Vec2 centre = r.Centre();
    if (!root->rect.Contains(centre)) return TapResult::Covered;  // off the canvas: no finger reaches it
    Object* top = TappableAt(centre);
    if (top != &target) {
        // The target's own non-button parts (a panel inside it) do not cover it.
        bool inside = false;
        for (Object* a = top; a; a = a->Parent()) {
            if (a == &target) {
                inside = true;
                break;
            }
            // Another button between the hit object and the target would take the tap itself, so
            // the climb ends and the target counts as covered.
            if (a->Get<Button>()) break;
        }
        if (!inside) return TapResult::Covered;
    }
    // Set before the click, so the handler already finds the tapped object selected.
    currentSelection = &target;
    button->Click();
    AfterTap();
    return TapResult::Done;
}

void World::AfterTap() {
    MarkDirty();
    // Loops over a copy, because a step may register further steps while it runs.
    auto steps = afterTap;
    for (auto& step : steps) step();
}

TapResult World::TapAt(Vec2 point) {
    // The topmost object that takes taps there gets it; an opaque panel swallows it.
    Object* top = TappableAt(point);
    Button* b = top ? top->Get<Button>() : nullptr;
    if (!b) return TapResult::NoButton;
    if (!b->IsInteractable()) return TapResult::NotInteractable;
    currentSelection = top;
    b->Click();
    AfterTap();
    return TapResult::Done;
}

// Climbs from the topmost object under the point until a level takes the scroll. On one object,
// behaviours that want scrolling come before its ScrollView, and all of them get the delta.
void World::Scroll(Vec2 point, Vec2 delta) {
    for (Object* o = ObjectAt(point); o; o = o->Parent()) {
        bool handled = false;
        std::vector<Behaviour*> handlers;
        for (auto& c : o->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->started && b->WantsScroll()) handlers.push_back(b);
        for (Behaviour* b : handlers) {
            b->OnScroll(delta);
            handled = true;
        }
        if (handled) return;
        if (auto* sv = o->Get<ScrollView>(); sv && sv->enabled) {
            // Both signs are turned: a delta of (0, -40) scrolls the view by (0, 40).
            sv->ScrollBy({-delta.x, -delta.y});
            return;
        }
    }
}

// The first match in tree order wins; a hidden object or one going away is not found.
Object* World::FindWithTag(const std::string& wanted) {
    for (Object* o : VisibleObjects())
        if (o->tag == wanted) return o;
    return nullptr;
}

}  // namespace fovea
