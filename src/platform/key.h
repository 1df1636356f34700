#pragma once

namespace fovea {

// The keys a window passes on to the app. What each one does to the screens is the app's
// business (host/keys.h maps them to the focus and to taps).
enum class Key {
    Answer1, Answer2, Answer3,
    Confirm,    // Return: the focused control, else Check or Continue
    Back,       // Esc
    LineUp, LineDown, PageUp, PageDown, Home, End,
    Next,       // Tab
    Previous,   // Shift+Tab
    Activate,   // Space
    Left, Right,
    ZoomIn, ZoomOut,  // + and -
};
inline constexpr int kKeyCount = 18;
inline constexpr float kLineStep = 120;  // canvas pixels per arrow key or wheel notch

}  // namespace fovea
