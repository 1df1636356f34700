#pragma once

#include <array>
#include <utility>

#include "platform/geometry.h"

// One palette and one type scale for every screen (canvas 1080 wide, 1920 to 2520 tall).
//
// The screens are built in the light theme's colours. The dark theme is the same tree drawn
// through two maps: one for the colours of text, one for everything else (fills, tracks and the
// control art, whose dark variants the art build makes with the same colours, see
// art/dark-theme.tsv). Text and shapes have maps of their own because one colour plays both
// parts in the light theme: the primary blue is the title's text and the primary button's fill,
// and in the dark theme the first must be light to be read, the second dark enough for white text.
namespace fovea::style {

inline constexpr Color kBackground{0xF3, 0xF6, 0xF9, 255};
inline constexpr Color kSurface{0xFF, 0xFF, 0xFF, 255};
inline constexpr Color kBorder{0xD5, 0xDE, 0xE7, 255};  // hairlines and path dots, decoration only
// The edge of anything that can be tapped (answers, the empty slider track, the disabled look):
// 3:1 or more against the page and the cards, so a control is seen without its label.
inline constexpr Color kControlBorder{0x7B, 0x87, 0x94, 255};
inline constexpr Color kChipBorder{0x4C, 0x89, 0xAE, 255};  // the label and pair chips
inline constexpr Color kText{0x17, 0x21, 0x2B, 255};
inline constexpr Color kTextSecondary{0x4B, 0x5A, 0x69, 255};
inline constexpr Color kPrimary{0x0B, 0x6E, 0x99, 255};
inline constexpr Color kPrimaryDark{0x08, 0x57, 0x7A, 255};
inline constexpr Color kPrimaryTint{0xDC, 0xEE, 0xF7, 255};
inline constexpr Color kOnPrimary{0xFF, 0xFF, 0xFF, 255};
// Right and wrong: blue and vermilion (told apart with red–green colour blindness), always
// with a tick or a cross and a word.
inline constexpr Color kRight{0x00, 0x72, 0xB2, 255};
inline constexpr Color kWrong{0xD5, 0x5E, 0x00, 255};
inline constexpr Color kRightTint{0xE1, 0xF0, 0xFA, 255};
inline constexpr Color kWrongTint{0xFB, 0xEA, 0xDD, 255};
// The same two hues dark enough for words on their tints (6.3:1 and 4.9:1; the icon colours above
// reach only 4.5:1 and 3.3:1 there, enough for a shape but not for text).
inline constexpr Color kRightText{0x00, 0x5A, 0x8C, 255};
inline constexpr Color kWrongText{0xA9, 0x4A, 0x00, 255};
inline constexpr Color kScrim{0x17, 0x21, 0x2B, 150};
inline constexpr Color kGold{0xE0, 0xA5, 0x26, 255};
inline constexpr Color kGoldTint{0xFB, 0xF3, 0xDF, 255};
// The figure viewer is dark in both themes: figures read best on it.
inline constexpr Color kViewer{0x10, 0x18, 0x20, 255};
// The keyboard focus ring: a band just outside the control with a halo inside it. The band
// reaches 3:1 on every ground a control stands on in its theme (the page, cards and sheets, the
// panels' tints, the viewer, a white figure); the halo, the surface colour, sets it off from the
// control and from a picture.
inline constexpr Color kFocusRing{0x1F, 0x78, 0xA3, 255};
inline constexpr Color kFocusHalo = kSurface;

using ColourPair = std::pair<Color, Color>;  // light, dark

// Every colour of text on the screens, and what it becomes in the dark theme.
inline constexpr std::array kDarkText{
    ColourPair{kText, {0xE8, 0xEE, 0xF3, 255}},
    ColourPair{kTextSecondary, {0xA9, 0xB6, 0xC2, 255}},
    ColourPair{kPrimary, {0x6C, 0xC0, 0xEA, 255}},
    ColourPair{kPrimaryDark, {0x7C, 0xC8, 0xEE, 255}},
    ColourPair{kOnPrimary, kOnPrimary},
    ColourPair{kRightText, {0x8F, 0xD0, 0xF5, 255}},
    ColourPair{kWrongText, {0xF5, 0xA5, 0x64, 255}},
};

// Every other colour of the screens and of the control art (alpha is kept). A colour missing
// here is the same in both themes (the gold of crowns and trophies, the pictures).
inline constexpr std::array kDarkShapes{
    ColourPair{kBackground, {0x0F, 0x17, 0x20, 255}},
    ColourPair{kSurface, {0x1A, 0x25, 0x31, 255}},
    ColourPair{kBorder, {0x33, 0x41, 0x4F, 255}},
    ColourPair{kControlBorder, {0x84, 0x94, 0xA3, 255}},
    ColourPair{kChipBorder, {0x5A, 0x9C, 0xC8, 255}},
    ColourPair{kText, {0x02, 0x06, 0x0A, 255}},  // scrims, shadows and the notices' dark pill
    ColourPair{kTextSecondary, {0xA9, 0xB6, 0xC2, 255}},  // the line icons
    ColourPair{kPrimary, {0x0E, 0x7A, 0xAB, 255}},
    ColourPair{kPrimaryDark, {0x09, 0x5F, 0x85, 255}},
    ColourPair{kPrimaryTint, {0x0F, 0x24, 0x33, 255}},
    ColourPair{kRight, {0x3F, 0xA7, 0xE0, 255}},
    ColourPair{kWrong, {0xF0, 0x8A, 0x3C, 255}},
    ColourPair{kRightTint, {0x0F, 0x2D, 0x42, 255}},
    ColourPair{kWrongTint, {0x3A, 0x24, 0x12, 255}},
    ColourPair{kGoldTint, {0x3A, 0x30, 0x18, 255}},
    ColourPair{kFocusRing, {0x33, 0x92, 0xC6, 255}},
    // Only in the art: the panels' edge, the map's shading, the primary button's light top.
    ColourPair{{0xE3, 0xE9, 0xEF, 255}, {0x2C, 0x39, 0x46, 255}},
    ColourPair{{0xEB, 0xF2, 0xF8, 255}, {0x11, 0x1C, 0x27, 255}},
    ColourPair{{0xE6, 0xEE, 0xF5, 255}, {0x16, 0x21, 0x2C, 255}},
    ColourPair{{0xE4, 0xE9, 0xEE, 255}, {0x26, 0x31, 0x3C, 255}},
    ColourPair{{0x0D, 0x77, 0xA5, 255}, {0x10, 0x84, 0xB8, 255}},
};

// Dark-theme colour of a light one in either map; unmapped colours stay.
template <size_t N>
constexpr Color Darken(const std::array<ColourPair, N>& map, Color light) {
    for (const auto& [from, to] : map)
        if (from.r == light.r && from.g == light.g && from.b == light.b) return {to.r, to.g, to.b, light.a};
    return light;
}

inline constexpr float kTitle = 64;
inline constexpr float kHeading = 52;
inline constexpr float kBody = 44;     // body text never below 40
inline constexpr float kSmall = 40;
inline constexpr float kMinText = 32;  // shrink-to-fit floor for long labels in chips

inline constexpr float kMargin = 48;
inline constexpr float kGap = 24;
inline constexpr float kTouch = 132;   // smallest touch target
inline constexpr float kRadius = 32;

}  // namespace fovea::style
