/*
 * Works out what a screen reader is told about the visible objects. ReadingOrder filters them by
 * role, focusability and covering panels, adds the focus groups of the controls it took, and sorts
 * the result into screen order. LiveAnnouncer makes a separate pass over live objects and reports
 * only words that differ from its previous call, so one instance has to be kept between calls.
 * Both rest on RoleOf and AccessibleName, which put what an Accessible component states before
 * what the object's parts suggest.
 */
#include "platform/accessibility.h"

#include <algorithm>
#include <set>

#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/world.h"

namespace fovea {

namespace {

bool IsDescendantOf(const Object& o, const Object& ancestor) {
    for (const Object* a = o.Parent(); a; a = a->Parent())
        if (a == &ancestor) return true;
    return false;
}

// A control's texts are its name; a hidden object's texts are not read at all.
bool InsideNamedOrHidden(const Object& o) {
    // Starts at the parent: the object's own role is left to the caller.
    for (const Object* a = o.Parent(); a; a = a->Parent()) {
        if (a->Get<Button>() || a->Get<Slider>()) return true;
        if (auto* acc = a->Get<Accessible>(); acc && (acc->role == Role::Hidden || acc->role == Role::Image)) return true;
    }
    return false;
}

void Append(std::string& to, const std::string& part) {
    if (part.empty()) return;
    if (!to.empty()) {
        const char last = to.back();
        // "Correct" and "Well done" join as "Correct. Well done", while "Score:" and "5" join as
        // "Score: 5".
        if (last != '.' && last != '!' && last != '?' && last != ':') to += '.';
        to += ' ';
    }
    to += part;
}

// What a live object says: its own name if it has one, else the texts and pictures under it
// that are not a control's, in screen order.
std::string LiveText(World& world, Object& o) {
    if (auto* acc = o.Get<Accessible>(); acc && (acc->nameOf || !acc->name.empty() || acc->description))
        return AccessibleName(o);
    std::vector<Object*> parts;
    std::vector<Object*> all;
    for (Object* v : world.VisibleObjects())
        if (v == &o || IsDescendantOf(*v, o)) all.push_back(v);
    for (Object* v : all) {
        if (v->Get<Button>() || v->Get<Slider>()) continue;
        // Texts inside a control (or a picture, or a hidden part) below the live object are
        // not said on their own.
        bool inside = false;
        // The walk stops at the live object, so a control above it does not silence its texts.
        for (const Object* a = v->Parent(); a && v != &o; a = a->Parent()) {
            if (a == &o) break;
            auto* acc = a->Get<Accessible>();
            if (a->Get<Button>() || a->Get<Slider>() || (acc && (acc->role == Role::Hidden || acc->role == Role::Image)))
                inside = true;
        }
        if (inside) continue;
        const Role role = RoleOf(*v);
        if (role == Role::Text || role == Role::Image) parts.push_back(v);
    }
    SortInScreenOrder(parts);
    std::string said;
    for (Object* p : parts) Append(said, AccessibleName(*p));
    return said;
}

}  // namespace

const char* RoleName(Role role) {
    switch (role) {
        case Role::Button: return "button";
        case Role::Slider: return "slider";
        case Role::Group: return "group";
        case Role::Image: return "img";
        case Role::Text: return "text";
        case Role::Automatic:
        case Role::Hidden: break;
    }
    return "none";
}

Role RoleOf(Object& o) {
    // A stated role wins, even Hidden on a button. Otherwise Button is tested before Slider, and a
    // Text counts only when it is not empty.
    if (auto* acc = o.Get<Accessible>(); acc && acc->role != Role::Automatic) return acc->role;
    if (o.Get<Button>()) return Role::Button;
    if (o.Get<Slider>()) return Role::Slider;
    if (Text* t = o.Get<Text>(); t && !t->IsEmpty()) return Role::Text;
    return Role::Hidden;
}

std::string AccessibleName(Object& o) {
    if (auto* acc = o.Get<Accessible>()) {
        // nameOf wins outright: an empty result is returned as it is, without falling back to name
        // or the text.
        if (acc->nameOf) return acc->nameOf();
        if (!acc->name.empty()) return acc->name;
        if (acc->description) return acc->description();
    }
    return TextValue(o);
}

bool CoveredByPanel(World& world, Object& o) {
    const Vec2 centre = o.WorldRect().Centre();
    std::vector<Object*> visible = world.VisibleObjects();
    auto at = std::find(visible.begin(), visible.end(), &o);
    // An object that is not visible counts as covered.
    if (at == visible.end()) return true;
    // Relies on VisibleObjects listing objects in drawing order, so that later ones lie on top.
    // The object's own descendants are skipped, and only the centre point is tested: a panel over
    // a corner does not count.
    for (auto it = at + 1; it != visible.end(); ++it) {
        Object* p = *it;
        if (!p->blocksTaps || IsDescendantOf(*p, o)) continue;
        if (World::HitInside(*p, centre)) return true;
    }
    return false;
}

std::vector<AccessNode> ReadingOrder(World& world) {
    Object* focused = FocusedObject(world);
    std::vector<Object*> chosen;
    std::set<Object*> groups;
    for (Object* o : world.VisibleObjects()) {
        if (o == &world.Root() || InsideNamedOrHidden(*o)) continue;
        const Role role = RoleOf(*o);
        bool take = false;
        switch (role) {
            case Role::Button:
            case Role::Slider: take = IsFocusable(world, *o); break;
            // The name check is needed because a stated Text role can come with no words.
            case Role::Text: take = !AccessibleName(*o).empty() && !CoveredByPanel(world, *o); break;
            case Role::Image: take = !CoveredByPanel(world, *o); break;
            default: break;
        }
        if (!take) continue;
        chosen.push_back(o);
        // Four answers in one group add that group once, as groups is a set. Groups enter only
        // this way, so one with no control taken is left out.
        if (role == Role::Button || role == Role::Slider)
            if (Object* g = FocusGroupOf(*o)) groups.insert(g);
    }
    // A group goes before its members where they tie (it starts where its first member does).
    chosen.insert(chosen.begin(), groups.begin(), groups.end());
    SortInScreenOrder(chosen);
    std::vector<AccessNode> nodes;
    nodes.reserve(chosen.size());
    for (Object* o : chosen) {
        AccessNode n;
        n.object = o;
        n.role = RoleOf(*o);
        n.name = AccessibleName(*o);
        n.rect = o->WorldRect();
        n.focused = o == focused;
        if (auto* s = o->Get<Slider>()) n.value = s->Value();
        if (auto* acc = o->Get<Accessible>(); acc && acc->pressed) n.pressed = acc->pressed();
        nodes.push_back(std::move(n));
    }
    return nodes;
}

std::vector<std::string> LiveAnnouncer::Update(World& world) {
    std::map<const Object*, std::string> now;
    std::vector<std::string> out;
    for (Object* o : world.VisibleObjects()) {
        auto* acc = o->Get<Accessible>();
        if (!acc || !acc->live || CoveredByPanel(world, *o)) continue;
        std::string text = LiveText(world, *o);
        if (text.empty()) continue;
        auto before = said.find(o);
        if (before == said.end() || before->second != text) out.push_back(text);
        now[o] = std::move(text);
    }
    // Replaces the whole record, so an object that was hidden, covered or wordless in this call is
    // forgotten and announced again when it returns, even with the same words. The stored pointers
    // serve only as keys and are never dereferenced.
    said = std::move(now);
    return out;
}

}  // namespace fovea
