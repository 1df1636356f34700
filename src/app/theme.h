#pragma once

// The dark theme's colours, and the focus ring's, in the form the window's renderer takes them.

#include "platform/sdl/renderer.h"
#include "scene/style.h"

namespace fovea {

inline sdl::ColourScheme DarkScheme() {
    sdl::ColourScheme scheme;
    for (const auto& pair : style::kDarkText) scheme.texts.push_back(pair);
    for (const auto& pair : style::kDarkShapes) scheme.shapes.push_back(pair);
    scheme.focusRing = style::kFocusRing;
    scheme.focusHalo = style::kFocusHalo;
    return scheme;
}

}  // namespace fovea
