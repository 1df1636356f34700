/*
 * Implements the tree of screen objects: ownership, visibility, deferred removal and the
 * conversion between local rects and the canvas. Showing, adding, moving or destroying ends in
 * Touch, which climbs to the root for its World and marks it dirty; a tree without one is left
 * alone. WorldRect and SetWorldPosition both build on ChildSpace, which recurses up to the root,
 * so canvas positions are worked out afresh on each call.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/world.h"

namespace fovea {

Object::Object(std::string n, std::string t) : name(std::move(n)), tag(std::move(t)) {}

Object::~Object() {
    // Components first: a behaviour's destructor may still look at its object.
    components.clear();
    children.clear();
}

bool Object::IsVisible() const {
    for (const Object* o = this; o; o = o->parent)
        if (!o->shown) return false;
    return true;
}

void Object::SetShown(bool value) {
    if (shown == value) return;
    shown = value;
    Touch();
}

// Zero levels gives the object itself; climbing past the root gives null.
Object* Object::Ancestor(int levels) const {
    Object* o = const_cast<Object*>(this);
    for (int i = 0; i < levels && o; ++i) o = o->parent;
    return o;
}

bool Object::IsGoingAway() const {
    for (const Object* o = this; o; o = o->parent)
        if (o->destroyPending) return true;
    return false;
}

World* Object::GetWorld() const {
    const Object* o = this;
    while (o->parent) o = o->parent;
    return o->world;
}

void Object::Touch() {
    if (World* w = GetWorld()) w->MarkDirty();
}

Object& Object::AddChild(std::unique_ptr<Object> child) {
    child->parent = this;
    Object& ref = *child;
    children.push_back(std::move(child));
    Touch();
    return ref;
}

Object& Object::CreateChild(std::string childName, Rect childRect, std::string childTag) {
    auto child = std::make_unique<Object>(std::move(childName), std::move(childTag));
    child->rect = childRect;
    return AddChild(std::move(child));
}

Object* Object::FindDescendant(const std::string& descendantName) {
    for (auto& child : children) {
        if (child->name == descendantName) return child.get();
        if (Object* found = child->FindDescendant(descendantName)) return found;
    }
    return nullptr;
}

// Hands ownership to the caller, or returns null when `child` is not a direct child. It does not
// call Touch, so the caller must.
std::unique_ptr<Object> Object::ReleaseChild(Object* child) {
    auto it = std::find_if(children.begin(), children.end(), [&](auto& c) { return c.get() == child; });
    if (it == children.end()) return nullptr;
    auto owned = std::move(*it);
    children.erase(it);
    owned->parent = nullptr;
    return owned;
}

void Object::DetachChildren() {
    Object* top = this;
    while (top->parent) top = top->parent;
    if (top == this) return;
    while (!children.empty()) {
        Object* child = children.front().get();
        // Measured before the release, which clears the parent that WorldRect climbs through.
        Rect r = child->WorldRect();
        auto owned = ReleaseChild(child);
        // WorldRect includes the child's own scale, so it is divided out: 200 wide on screen at
        // scale 2 gives a rect 100 wide. A zero scale keeps the old size.
        owned->rect.w = owned->scale.x != 0 ? r.w / owned->scale.x : owned->rect.w;
        owned->rect.h = owned->scale.y != 0 ? r.h / owned->scale.y : owned->rect.h;
        Object& moved = top->AddChild(std::move(owned));
        // Placed after joining the root, because the conversion uses the new parent's space.
        moved.SetWorldPosition({r.x, r.y, 0});
    }
    Touch();
}

void Object::Destroy() {
    // Only a mark: the object stays in the tree, and IsGoingAway reports it and its descendants
    // meanwhile.
    destroyPending = true;
    Touch();
}

void Object::OnComponentAdded(Component&) { Touch(); }

namespace {
// Origin and cumulative scale of the space an object's children are laid out in.
void ChildSpace(const Object& o, Vec2& origin, Vec2& unit) {
    Rect r = o.WorldRect();
    origin = {r.x, r.y};
    if (auto* sv = o.Get<ScrollView>()) {
        // The view's content moves, not the view.
        Vec2 parentOrigin, parentUnit{1, 1};
        if (o.Parent()) ChildSpace(*o.Parent(), parentOrigin, parentUnit);
        unit = {parentUnit.x * o.scale.x, parentUnit.y * o.scale.y};
        // The offset is in content units, so an offset of 100 at a cumulative scale of 0.5 shifts
        // the children by 50 canvas pixels.
        origin.x -= sv->offset.x * unit.x;
        origin.y -= sv->offset.y * unit.y;
        return;
    }
    Vec2 parentOrigin, parentUnit{1, 1};
    if (o.Parent()) ChildSpace(*o.Parent(), parentOrigin, parentUnit);
    unit = {parentUnit.x * o.scale.x, parentUnit.y * o.scale.y};
}
}  // namespace

Rect Object::WorldRect() const {
    Vec2 origin{0, 0}, unit{1, 1};
    if (parent) ChildSpace(*parent, origin, unit);
    float baseW = rect.w * unit.x, baseH = rect.h * unit.y;
    float x = origin.x + rect.x * unit.x, y = origin.y + rect.y * unit.y;
    float w = baseW * scale.x, h = baseH * scale.y;
    // Scaling keeps the centre in place: 100 wide at x 10 with scale 0.5 becomes 50 wide at x 35.
    return {x + (baseW - w) / 2, y + (baseH - h) / 2, w, h};
}

Vec3 Object::WorldPosition() const {
    Rect r = WorldRect();
    return {r.x, r.y, 0};
}

void Object::SetWorldPosition(Vec3 p) {
    Vec2 origin{0, 0}, unit{1, 1};
    if (parent) ChildSpace(*parent, origin, unit);
    float baseW = rect.w * unit.x, baseH = rect.h * unit.y;
    // Reverses WorldRect: first undo the shift from scaling about the centre, then go back to the
    // parent's units. A zero unit can't be divided by, so that coordinate stays as it was.
    float x = p.x - (baseW - baseW * scale.x) / 2;
    float y = p.y - (baseH - baseH * scale.y) / 2;
    rect.x = unit.x != 0 ? (x - origin.x) / unit.x : rect.x;
    rect.y = unit.y != 0 ? (y - origin.y) / unit.y : rect.y;
    Touch();
}

}  // namespace fovea
