#include "platform/focus.h"

#include <algorithm>
#include <cmath>

#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/world.h"

namespace fovea {

namespace {

bool IsAncestor(const Object& maybeAncestor, const Object& o) {
    for (const Object* a = o.Parent(); a; a = a->Parent())
        if (a == &maybeAncestor) return true;
    return false;
}

// The object's rect as if every scroll view above it were at rest: its place in the content.
Rect ContentRect(const Object& o) {
    Rect r = o.WorldRect();
    for (const Object* a = o.Parent(); a; a = a->Parent())
        if (auto* sv = a->Get<ScrollView>()) {
            r.x += sv->offset.x;
            r.y += sv->offset.y;
        }
    return r;
}

// The innermost scroll view whose visible area does not hold the point, or null.
Object* ScrollViewMissing(const Object& o, Vec2 p) {
    for (Object* a = o.Parent(); a; a = a->Parent())
        if (a->Get<ScrollView>() && !a->WorldRect().Contains(p)) return a;
    return nullptr;
}

bool Controllable(Object& o) {
    if (auto* a = o.Get<Accessible>(); a && a->role == Role::Hidden) return false;
    if (Button* b = o.Get<Button>()) return b->IsInteractable();
    return o.Get<Slider>() != nullptr;
}

// A finger at the point lands on `o` (the rules of World::Tap): the topmost object taking taps
// there is the object itself or a part of it, or, for a slider, the panel it lies on.
bool ReachesAt(World& world, Object& o, Vec2 p) {
    if (!world.Root().rect.Contains(p)) return false;
    Object* top = world.TappableAt(p);
    if (top == &o) return true;
    if (!top) return !o.Get<Button>();
    if (!o.Get<Button>()) return IsAncestor(*top, o);
    for (Object* a = top; a; a = a->Parent()) {
        if (a == &o) return true;
        if (a->Get<Button>()) return false;
    }
    return false;
}

}  // namespace

bool IsFocusable(World& world, Object& o) {
    if (!o.IsVisible() || o.IsGoingAway() || !Controllable(o)) return false;
    const Vec2 centre = o.WorldRect().Centre();
    if (Object* view = ScrollViewMissing(o, centre)) {
        // Scrolled out of sight: reachable once the view brings it back, unless a panel lies
        // over the view itself.
        return !CoveredByPanel(world, *view);
    }
    return ReachesAt(world, o, centre);
}

void SortInScreenOrder(std::vector<Object*>& objects) {
    struct Entry {
        Object* o;
        Rect r;
    };
    std::vector<Entry> entries;
    entries.reserve(objects.size());
    for (Object* o : objects) entries.push_back({o, ContentRect(*o)});
    // Rows: an object joins the row of the one above it when its top lies above that one's
    // middle; a row is read left to right.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.r.y < b.r.y; });
    objects.clear();
    size_t i = 0;
    while (i < entries.size()) {
        const float middle = entries[i].r.y + entries[i].r.h / 2;
        size_t j = i + 1;
        while (j < entries.size() && entries[j].r.y < middle) ++j;
        std::stable_sort(entries.begin() + static_cast<long>(i), entries.begin() + static_cast<long>(j),
                         [](const Entry& a, const Entry& b) { return a.r.x < b.r.x; });
        for (size_t k = i; k < j; ++k) objects.push_back(entries[k].o);
        i = j;
    }
}

std::vector<Object*> FocusOrder(World& world) {
    std::vector<Object*> order;
    for (Object* o : world.VisibleObjects())
        if (Controllable(*o) && IsFocusable(world, *o)) order.push_back(o);
    SortInScreenOrder(order);
    return order;
}

Object* FocusedObject(World& world) {
    Object* f = world.focused;
    return f && IsFocusable(world, *f) ? f : nullptr;
}

void SetFocus(World& world, Object* o) {
    world.focused = o;
    world.MarkDirty();
    if (!o) return;
    // Innermost view first, so an outer one then brings the inner view along.
    for (Object* a = o->Parent(); a; a = a->Parent()) {
        auto* sv = a->Get<ScrollView>();
        if (!sv || !sv->enabled) continue;
        const Rect view = a->WorldRect();
        const Rect r = o->WorldRect();
        const float margin = 24;
        float dy = 0, dx = 0;
        if (sv->vertical) {
            if (r.y < view.y + margin)
                dy = r.y - view.y - margin;
            else if (r.y + r.h > view.y + view.h - margin)
                dy = std::min(r.y + r.h - (view.y + view.h - margin), r.y - view.y - margin);
        }
        if (sv->horizontal) {
            if (r.x < view.x)
                dx = r.x - view.x;
            else if (r.x + r.w > view.x + view.w)
                dx = std::min(r.x + r.w - (view.x + view.w), r.x - view.x);
        }
        if (dx != 0 || dy != 0) sv->ScrollBy({dx, dy});
    }
}

bool MoveFocus(World& world, int step) {
    std::vector<Object*> order = FocusOrder(world);
    if (order.empty()) return false;
    const int n = static_cast<int>(order.size());
    auto at = std::find(order.begin(), order.end(), world.focused);
    int next;
    if (at == order.end())
        next = step > 0 ? 0 : n - 1;
    else
        next = ((static_cast<int>(at - order.begin()) + step) % n + n) % n;
    SetFocus(world, order[static_cast<size_t>(next)]);
    return true;
}

void RefocusAfterPress(World& world) {
    if (FocusedObject(world)) return;
    std::vector<Object*> order = FocusOrder(world);
    if (order.empty()) {
        world.focused = nullptr;
        return;
    }
    std::vector<Object*> drawn = world.VisibleObjects();
    auto layerOf = [&drawn](Object* o) -> long {
        for (Object* a = o; a; a = a->Parent())
            if (a->blocksTaps) return std::find(drawn.begin(), drawn.end(), a) - drawn.begin();
        return -1;
    };
    Object* best = nullptr;
    long top = -2;
    for (Object* o : order) {
        const long layer = layerOf(o);
        if (layer > top) {
            top = layer;
            best = o;
        }
    }
    SetFocus(world, best);
}

Object* FocusGroupOf(Object& o) {
    for (Object* a = o.Parent(); a; a = a->Parent())
        if (auto* acc = a->Get<Accessible>(); acc && acc->role == Role::Group) return a;
    return nullptr;
}

bool MoveFocusInGroup(World& world, Vec2 d) {
    Object* focused = FocusedObject(world);
    Object* group = focused ? FocusGroupOf(*focused) : nullptr;
    if (!group) return false;
    const Vec2 from = ContentRect(*focused).Centre();
    const float len = std::hypot(d.x, d.y);
    if (len == 0) return false;
    const Vec2 dir{d.x / len, d.y / len};
    Object* best = nullptr;
    float bestScore = 0;
    for (Object* o : FocusOrder(world)) {
        if (o == focused || FocusGroupOf(*o) != group) continue;
        const Vec2 c = ContentRect(*o).Centre();
        const float dx = c.x - from.x, dy = c.y - from.y;
        const float along = dx * dir.x + dy * dir.y;
        if (along <= 1) continue;
        // Straight on is nearer than the same distance off to the side.
        const float score = along + 2 * std::fabs(dx * dir.y - dy * dir.x);
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    if (!best) return false;
    SetFocus(world, best);
    return true;
}

}  // namespace fovea
