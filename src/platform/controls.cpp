#include "platform/controls.h"

#include <algorithm>
#include <cmath>

namespace fovea {

void Text::Set(const std::string& value) {
    if (text == value) return;
    text = value;
    object().Touch();
}

void Image::Set(ImageRef ref) {
    if (image == ref) return;
    image = ref;
    object().Touch();
}

void Button::SetInteractable(bool value) {
    if (interactable == value) return;
    interactable = value;
    object().Touch();
}

void Button::Click() {
    // A listener may add listeners or destroy the button; run the list as it stood.
    auto listeners = onClick;
    for (auto& l : listeners) l();
}

namespace {
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void ProgressBar::SetValue(float v) {
    float c = Clamp01(v);
    if (c == value) return;
    value = c;
    object().Touch();
}

void Slider::SetValue(float v) {
    float c = Clamp01(v);
    if (c == value) return;
    value = c;
    object().Touch();
    auto listeners = onValueChanged;
    for (auto& l : listeners) l(value);
}

Vec2 ScrollView::ContentExtent() const {
    Vec2 e{0, 0};
    for (auto& child : object().Children()) {
        if (!child->IsShown()) continue;
        e.x = std::max(e.x, child->rect.x + child->rect.w * std::max(1.0f, child->scale.x));
        e.y = std::max(e.y, child->rect.y + child->rect.h * std::max(1.0f, child->scale.y));
    }
    return e;
}

void ScrollView::ClampOffset() {
    Vec2 e = ContentExtent();
    const Rect& r = object().rect;
    offset.x = horizontal ? std::clamp(offset.x, 0.0f, std::max(0.0f, e.x - r.w)) : 0.0f;
    offset.y = vertical ? std::clamp(offset.y, 0.0f, std::max(0.0f, e.y - r.h)) : 0.0f;
}

void ScrollView::ScrollBy(Vec2 delta) {
    offset.x += delta.x;
    offset.y += delta.y;
    ClampOffset();
    object().Touch();
}

Text* TextOf(Object& o) { return o.GetInChildren<Text>(); }

const std::string& TextValue(Object& o) {
    static const std::string empty;
    Text* t = TextOf(o);
    return t ? t->Get() : empty;
}

void SetTextOf(Object& o, const std::string& value) {
    if (Text* t = TextOf(o)) t->Set(value);
}

}  // namespace fovea
