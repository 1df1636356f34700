#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/object.h"
#include "platform/world.h"

// Small steps the quiz repeats on its screen references. A reference the screen set-up left
// unset is skipped rather than dereferenced.
namespace fovea::screen {

inline void Show(Object* o) {
    if (o && !o->IsShown()) o->Show();
}
inline void Hide(Object* o) {
    if (o && o->IsShown()) o->Hide();
}
inline void SetText(Object* o, const std::string& value) {
    if (o) SetTextOf(*o, value);
}
inline const std::string& TextIn(Object* o) {
    static const std::string none;
    return o ? TextValue(*o) : none;
}
inline void SetInteractable(Button* b, bool value) {
    if (b && b->IsInteractable() != value) b->SetInteractable(value);
}
inline Button* ButtonOf(Object* o) { return o ? o->Get<Button>() : nullptr; }

inline ImageRef LoadImage(const std::string& path) { return World::Current().resources.LoadImage(path); }
inline void SetImage(Object* o, ImageRef image) {
    if (!o) return;
    if (Image* img = o->Get<Image>()) img->Set(image);
}
// Whether the control currently wears the image loaded from `path`.
inline bool Shows(Object* o, const std::string& path) {
    if (!o) return false;
    Image* img = o->Get<Image>();
    return img && img->Get() == LoadImage(path);
}

}  // namespace fovea::screen
