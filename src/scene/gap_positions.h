#pragma once

#include <array>

#include "platform/geometry.h"

// Where the six gaps of a fill-the-gap figure lie. Every fill-the-gap question uses the same six
// places, so the figures are drawn for them:
//
// - The figure's rect has the shape kFigureAspect (width : height = 6 : 5). The pictures are
//   square (1000 × 1000) and shown contained in it, centred, so a fraction fx, fy of the rect is
//   the picture point (1200·fx − 100, 1000·fy).
// - Gap N holds the question's N-th answer. Gap 1 is top-left, then clockwise: 2 top-right,
//   3 right, 4 bottom-right, 5 bottom-left, 6 left. The chips sit over the figure's left and
//   right edges, leaving its middle 40 % clear for the anatomy. They are as narrow as the
//   longest labels allow on two lines at the smallest chip text size.
// - A figure's leader line for gap N starts at GapInnerEnd(N): the middle of the chip's edge that
//   faces the centre of the figure (its right edge for gaps 1, 5, 6; its left edge for 2, 3, 4).
//   In picture coordinates that is x = 260 or 740 and y = 142.5, 500 or 857.5.
namespace fovea::gaps {

struct Fraction {
    float x, y, w, h;  // of the figure's rect, from its top-left corner
};

inline constexpr float kFigureAspect = 6.0f / 5.0f;
inline constexpr float kChipW = 0.30f;
inline constexpr float kChipH = 0.165f;  // 135 px on the 820 px high figure of the quiz screen
inline constexpr float kTopRow = 0.06f;
inline constexpr float kMiddleRow = 0.5f - kChipH / 2;
inline constexpr float kBottomRow = 1.0f - 0.06f - kChipH;
inline constexpr float kLeft = 0.0f;
inline constexpr float kRight = 1.0f - kChipW;

inline constexpr std::array<Fraction, 6> kGaps{{
    {kLeft, kTopRow, kChipW, kChipH},      // 1 top-left
    {kRight, kTopRow, kChipW, kChipH},     // 2 top-right
    {kRight, kMiddleRow, kChipW, kChipH},  // 3 right
    {kRight, kBottomRow, kChipW, kChipH},  // 4 bottom-right
    {kLeft, kBottomRow, kChipW, kChipH},   // 5 bottom-left
    {kLeft, kMiddleRow, kChipW, kChipH},   // 6 left
}};

// Gap n (1..6) laid over a figure shown at `figure`.
inline Rect GapRect(const Rect& figure, int n) {
    const Fraction& f = kGaps[static_cast<size_t>(n - 1)];
    return {figure.x + f.x * figure.w, figure.y + f.y * figure.h, f.w * figure.w, f.h * figure.h};
}

// Where the leader line of gap n (1..6) ends, as a fraction of the figure.
inline Vec2 GapInnerEnd(int n) {
    const Fraction& f = kGaps[static_cast<size_t>(n - 1)];
    const bool onLeft = f.x < 0.5f;
    return {onLeft ? f.x + f.w : f.x, f.y + f.h / 2};
}

}  // namespace fovea::gaps
