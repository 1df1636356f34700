#pragma once

namespace fovea {

// The keys a window passes on to the app. What each one does to the screens is the app's
// business (host/keys.h maps them to taps).
enum class Key { Answer1, Answer2, Answer3, Confirm, Back, LineUp, LineDown, PageUp, PageDown, Home, End };
inline constexpr int kKeyCount = 11;
inline constexpr float kLineStep = 120;  // canvas pixels per arrow key or wheel notch

}  // namespace fovea
