#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/geometry.h"

namespace fovea {

class Object;
class World;

// A part attached to a screen object: a control (text, image, button, ...) or a behaviour.
class Component {
public:
    virtual ~Component() = default;
    Object& object() const { return *owner; }

private:
    friend class Object;
    Object* owner = nullptr;
};

// A component with lifecycle hooks. OnCreate runs when its object joins the live tree (in tree
// order), OnStart once every object of that screen exists, OnFrame every frame while its object
// is visible, OnScroll for wheel events over the object.
class Behaviour : public Component {
public:
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnFrame(float /*seconds*/) {}
    virtual void OnScroll(Vec2 /*delta*/) {}
    virtual bool WantsScroll() const { return false; }

private:
    friend class World;
    bool created = false;
    bool started = false;
};

// A node of the screen tree. A parent owns its children; a child is drawn on top of earlier
// siblings. Position is relative to the parent's top-left corner in canvas pixels (1080×1920).
class Object {
public:
    explicit Object(std::string name = {}, std::string tag = {});
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;
    Rect rect;                 // local position and size
    Vec3 scale{1, 1, 1};       // scales about the centre of the rect
    bool keepAcrossScreens = false;
    bool blocksTaps = false;   // an opaque panel: taps on what lies beneath are covered

    // Visibility
    bool IsShown() const { return shown; }
    bool IsVisible() const;    // shown, and every ancestor shown
    void SetShown(bool value);
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }

    // Tree
    Object* Parent() const { return parent; }
    Object* Ancestor(int levels) const;  // 1 = parent, 2 = grandparent, ...
    Object& AddChild(std::unique_ptr<Object> child);
    Object& CreateChild(std::string childName, Rect childRect = {}, std::string childTag = {});
    const std::vector<std::unique_ptr<Object>>& Children() const { return children; }
    Object* FindDescendant(const std::string& descendantName);  // depth first, child order
    void DetachChildren();     // children move to the root of the tree, keeping their place on screen
    void Destroy();            // deferred to the end of the frame
    bool IsDestroyPending() const { return destroyPending; }
    bool IsGoingAway() const;  // it or an ancestor goes at the end of the frame
    World* GetWorld() const;

    // Absolute geometry on the canvas
    Rect WorldRect() const;
    Vec3 WorldPosition() const;              // top-left corner, z = 0
    void SetWorldPosition(Vec3 position);

    // Components
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->owner = this;
        components.push_back(std::move(c));
        OnComponentAdded(ref);
        return ref;
    }
    template <class T>
    T* Get() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first (hidden ones included).
    template <class T>
    T* GetInChildren() {
        if (auto* t = Get<T>()) return t;
        for (auto& child : children)
            if (auto* t = child->GetInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Marks this object's looks as changed so the front end redraws.
    void Touch();

private:
    friend class World;
    void OnComponentAdded(Component& c);
    std::unique_ptr<Object> ReleaseChild(Object* child);

    bool shown = true;
    bool destroyPending = false;
    Object* parent = nullptr;
    World* world = nullptr;  // set on the root; children ask their root
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
};

}  // namespace fovea
