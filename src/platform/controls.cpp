/*
 * Holds the behaviour behind the screen controls: setters that ignore an unchanged value and
 * otherwise call `Touch` on the owning object, listener dispatch, scroll limits and text
 * measuring. Measuring asks the installed function first and falls back to an estimate from byte
 * counts. Scrolling adds the delta, then clamps against bounds computed afresh from the shown
 * children.
 */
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
// NaN becomes 0 because clamping would let it through, and NaN never equals the stored value, so
// each set would count as a change.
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
    // Passes the field, not `c`: if a listener sets the slider again, the listeners after it get
    // the newer value.
    for (auto& l : listeners) l(value);
}

Rect ScrollView::ContentBounds() const {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (auto& child : object().Children()) {
        if (!child->IsShown()) continue;
        const Rect& r = child->rect;
        // Scaling keeps the centre fixed: a child at x 0, 100 wide, at scale 1.5 spans -25 to 125.
        float w = r.w * child->scale.x, h = r.h * child->scale.y;
        float x = r.x + (r.w - w) / 2, y = r.y + (r.h - h) / 2;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x + w);
        maxY = std::max(maxY, y + h);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void ScrollView::ClampOffset() {
    Rect b = ContentBounds();
    const Rect& r = object().rect;
    offset.x = horizontal ? std::clamp(offset.x, b.x, std::max(b.x, b.x + b.w - r.w)) : 0.0f;
    // The inner max keeps the upper limit from falling below the lower, which clamp requires.
    // Content 300 high from 0 in a view of 200 scrolls 0 to 100; content 150 high stays at 0.
    offset.y = vertical ? std::clamp(offset.y, b.y, std::max(b.y, b.y + b.h - r.h)) : 0.0f;
}

void ScrollView::ScrollBy(Vec2 delta) {
    offset.x += delta.x;
    offset.y += delta.y;
    ClampOffset();
    object().Touch();
}

namespace {
TextMeasure& InstalledMeasure() {
    static TextMeasure measure;
    return measure;
}

// Noto Sans runs at about 0.52 em a character and 1.36 em a line.
float EstimatedHeight(const Text& t, float width, float scale) {
    const float px = t.fontSize * scale;
    // At least one character a line, so a very narrow width cannot cause a division by zero below.
    // Width 530 at 20 px gives 50.
    const float perLine = std::max(1.0f, std::floor(width / (px * 0.52f)));
    float lines = 0;
    size_t start = 0;
    const std::string& s = t.Get();
    // The `<=` counts the empty line after a final newline: "a\n" makes two lines.
    while (start <= s.size()) {
        size_t nl = s.find('\n', start);
        const size_t len = (nl == std::string::npos ? s.size() : nl) - start;
        lines += std::max(1.0f, std::ceil(static_cast<float>(len) / perLine));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines * px * 1.36f;
}
}  // namespace

void InstallTextMeasure(TextMeasure measure) { InstalledMeasure() = std::move(measure); }

namespace {
TextWidthMeasure& InstalledWidthMeasure() {
    static TextWidthMeasure measure;
    return measure;
}
}  // namespace

void InstallTextWidthMeasure(TextWidthMeasure measure) { InstalledWidthMeasure() = std::move(measure); }

float TextWidth(const Text& text, float scale) {
    if (text.IsEmpty()) return 0;
    if (auto& m = InstalledWidthMeasure()) return m(text, scale);
    size_t longest = 0, start = 0;
    const std::string& s = text.Get();
    while (start <= s.size()) {
        size_t nl = s.find('\n', start);
        // Lengths are UTF-8 bytes, so the estimate runs wide for text outside ASCII.
        longest = std::max(longest, (nl == std::string::npos ? s.size() : nl) - start);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return static_cast<float>(longest) * text.fontSize * scale * 0.52f;
}

float TextHeight(const Text& text, float width, float scale) {
    if (text.IsEmpty()) return 0;
    if (auto& m = InstalledMeasure()) return m(text, width, scale);
    return EstimatedHeight(text, width, scale);
}

Text* TextOf(Object& o) { return o.GetInChildren<Text>(); }

const std::string& TextValue(Object& o) {
    // Static, so the returned reference stays valid when there is no label.
    static const std::string empty;
    Text* t = TextOf(o);
    return t ? t->Get() : empty;
}

void SetTextOf(Object& o, const std::string& value) {
    if (Text* t = TextOf(o)) t->Set(value);
}

}  // namespace fovea
