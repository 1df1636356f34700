#pragma once

#include "platform/geometry.h"

// One palette and one type scale for every screen (canvas 1080×1920).
namespace fovea::style {

inline constexpr Color kBackground{0xF3, 0xF6, 0xF9, 255};
inline constexpr Color kSurface{0xFF, 0xFF, 0xFF, 255};
inline constexpr Color kBorder{0xD5, 0xDE, 0xE7, 255};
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
