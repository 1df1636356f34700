#pragma once

// The dark theme's colours in the form the window's renderer takes them.

#include "platform/sdl/renderer.h"
#include "scene/style.h"

namespace fovea {

inline sdl::ColourScheme DarkScheme() {
    sdl::ColourScheme scheme;
    for (const auto& pair : style::kDarkText) scheme.texts.push_back(pair);
    for (const auto& pair : style::kDarkShapes) scheme.shapes.push_back(pair);
    return scheme;
}

}  // namespace fovea
