#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/resources.h"

namespace fovea {

enum class TextAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A UTF-8 text label. The front end wraps at word boundaries and shrinks the size (down to
// minFontSize) until the text fits the object's rect.
class Text : public Component {
public:
    explicit Text(std::string value = {}) : text(std::move(value)) {}
    const std::string& Get() const { return text; }
    void Set(const std::string& value);
    bool IsEmpty() const { return text.empty(); }

    float fontSize = 48;
    float minFontSize = 28;
    bool bold = false;
    bool wrap = true;
    // The display's text size scales fontSize and, unless this is false, minFontSize too. Labels
    // that cannot grow (the gaps over a figure) keep their smallest size.
    bool minScales = true;
    TextAlign align = TextAlign::Centre;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    Color color{0x17, 0x21, 0x2B, 255};

private:
    std::string text;
};

enum class ImageFit { Stretch, Contain, NineSlice };

// Shows an image resource. Handles are compared by identity: a control "shows" a path when
// its image is the handle loaded from that path.
class Image : public Component {
public:
    explicit Image(ImageRef ref = nullptr) : image(ref) {}
    ImageRef Get() const { return image; }
    void Set(ImageRef ref);

    ImageFit fit = ImageFit::Stretch;
    float sliceBorder = 64;        // source pixels kept unstretched at each edge (NineSlice)
    float sliceScale = 0.5f;       // canvas pixels per source pixel for the border
    Color tint{255, 255, 255, 255};

private:
    ImageRef image = nullptr;
};

// A solid rounded rectangle drawn behind the object's other parts (cards, bars, overlays).
class Fill : public Component {
public:
    Fill() = default;
    Fill(Color c, float radius = 0) : color(c), cornerRadius(radius) {}
    Color color{255, 255, 255, 255};
    float cornerRadius = 0;
};

class Button : public Component {
public:
    void AddListener(std::function<void()> listener) { onClick.push_back(std::move(listener)); }
    void SetInteractable(bool value);
    bool IsInteractable() const { return interactable; }
    void Click();  // runs the listeners in order

private:
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
};

class ProgressBar : public Component {
public:
    float Value() const { return value; }
    void SetValue(float v);  // clamped to 0..1
    Color trackColor{0xDC, 0xEE, 0xF7, 255};
    Color fillColor{0x0B, 0x6E, 0x99, 255};

private:
    float value = 0;
};

class Slider : public Component {
public:
    float Value() const { return value; }
    void SetValue(float v);  // clamped to 0..1; listeners run when the value changes
    void AddListener(std::function<void(float)> listener) { onValueChanged.push_back(std::move(listener)); }
    Color trackColor{0xDC, 0xEE, 0xF7, 255};
    Color fillColor{0x0B, 0x6E, 0x99, 255};  // the track left of the knob, and the knob's ring
    Color knobColor{0xFF, 0xFF, 0xFF, 255};
    // How far an arrow key moves it: a tenth, or one step of a slider that snaps to steps
    // (a smaller move would snap back to where it was).
    float keyStep = 0.1f;

private:
    std::vector<std::function<void(float)>> onValueChanged;
    float value = 0;
};

// Pans its children by `offset` and clips them to its rect. The front end drags it and
// clamps the offset to the content's extent.
class ScrollView : public Component {
public:
    bool enabled = true;
    bool vertical = true;
    bool horizontal = false;
    Vec2 offset;
    // A thin bar at the right edge says there is more above or below (vertical views whose
    // content is taller than they are).
    bool indicator = true;
    Color indicatorColor{0x7B, 0x87, 0x94, 255};
    // The children's bounding box in the view's own coordinates. A child scaled about its centre
    // can reach above or left of the view's origin, so the box may start below zero.
    Rect ContentBounds() const;
    void ClampOffset();
    void ScrollBy(Vec2 delta);   // positive y moves the content up
};

// A sound source: clips played on it mix over whatever is playing.
class AudioSource : public Component {
public:
    float volume = 1.0f;
};

// The height a text takes when wrapped into `width` at `scale` times its set size, in canvas
// pixels: what layouts that grow with their text ask. The front end installs its fonts' measure;
// until then (a build without fonts) an estimate from the number of characters stands in.
using TextMeasure = std::function<float(const Text& text, float width, float scale)>;
void InstallTextMeasure(TextMeasure measure);
float TextHeight(const Text& text, float width, float scale);
// The width of the text's longest line unwrapped at `scale` times its set size: what a button
// that grows sideways with its caption asks.
using TextWidthMeasure = std::function<float(const Text& text, float scale)>;
void InstallTextWidthMeasure(TextWidthMeasure measure);
float TextWidth(const Text& text, float scale);

// Text of a screen object: the first text label inside it (itself first).
Text* TextOf(Object& o);
const std::string& TextValue(Object& o);
void SetTextOf(Object& o, const std::string& value);

}  // namespace fovea
