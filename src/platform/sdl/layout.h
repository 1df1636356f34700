#pragma once

// Geometry and text layout of the window front end. Nothing here touches SDL, so the rules can
// be checked with made-up measurements.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace fovea::sdl {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// The portrait canvas (1080 wide, `canvasHeight` tall) fitted into an output of any shape:
// uniformly scaled, centred, the rest left to the background. Output pixels are the renderer's
// (high-DPI: more than the window's points).
struct Letterbox {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
    int outputWidth = static_cast<int>(kCanvasWidth);
    int outputHeight = static_cast<int>(kCanvasHeight);
    float canvasHeight = kCanvasHeight;

    static Letterbox Fit(int outputWidth, int outputHeight, float canvasHeight = kCanvasHeight);
    Vec2 ToCanvas(Vec2 output) const;
    Vec2 ToOutput(Vec2 canvas) const;
    Rect ToOutput(const Rect& canvas) const;
    // A point in window coordinates (points) when the window is `windowW`×`windowH` points and
    // the output is larger on high-DPI screens.
    Vec2 WindowToCanvas(Vec2 window, int windowW, int windowH) const;
};

// Nine-slice: the four corners keep their source size times `scale`, the edges stretch along
// one axis and the centre along both. Pieces are the cells between consecutive edges.
struct NineSliceGrid {
    float srcX[4], srcY[4];
    float dstX[4], dstY[4];
};
// `border` is in source pixels, `scale` in destination pixels per source pixel. Borders larger
// than half of either side are cut to half; so are destination borders that would overlap.
NineSliceGrid NineSlice(const Rect& dst, float srcW, float srcH, float border, float scale);

// Where a slider's knob travels: the track runs between the knob's centre at 0 and at 1.
struct SliderGeometry {
    float trackLeft, trackRight, centreY, knobRadius, trackHeight;
};
SliderGeometry SliderLayout(const Rect& r);
float SliderValueAt(const Rect& r, float x);

// Measures a run of UTF-8 text at a pixel size.
struct TextMetrics {
    std::function<float(std::string_view text, int pixelSize)> width;
    std::function<float(int pixelSize)> lineHeight;
};

struct TextLine {
    std::string text;
    float width = 0;
};

struct TextLayout {
    int pixelSize = 0;
    float lineHeight = 0;
    // Every line within the width, all of them within the height, and no word cut between its
    // letters (a word is never split to fit: the text shrinks, or the layout gives it room).
    bool fits = false;
    bool splitsWord = false;  // a word wider than the line was cut between letters
    std::vector<TextLine> lines;
    float Height() const { return lineHeight * static_cast<float>(lines.size()); }
    float Width() const;
};

// Breaks text into lines at spaces (and at line feeds). Only a word wider than the whole line is
// broken: after a hyphen, dash or slash where a piece fits, else between letters, which
// `splitsWord` reports.
std::vector<TextLine> WrapWords(std::string_view text, float maxWidth, int pixelSize, const TextMetrics& m,
                                bool* splitsWord = nullptr);

// The largest pixel size from `maxPixels` down to `minPixels` at which the text fits the box
// with its words whole; if none does, the text is laid out at `minPixels` anyway (wrapped,
// overflowing). A word wider than the line even at `minPixels` makes the text smaller still,
// down to `wordFloorPixels` (0: not below `minPixels`), rather than be cut; only below that is
// it cut between letters.
// Without `wrap` each paragraph stays on one line.
TextLayout LayoutText(std::string_view text, float boxWidth, float boxHeight, int maxPixels, int minPixels,
                      bool wrap, const TextMetrics& m, int wordFloorPixels = 0);

}  // namespace fovea::sdl
