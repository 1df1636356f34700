#pragma once

#include <SDL_image.h>

#include <string>

namespace fovea::sdl {

// The picture decoders of SDL2_image that the app uses. On the desktop the library (and the TIFF,
// WebP and JPEG libraries it needs) is opened at the first picture that must be decoded, not at
// start-up: the first frame, the splash, is read from an uncompressed copy. The web build links
// it in.
struct ImageLibrary {
    decltype(&IMG_LoadPNG_RW) loadPng = nullptr;
    decltype(&IMG_LoadJPG_RW) loadJpg = nullptr;
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    std::string failure;  // empty when every function is there

    static const ImageLibrary& Get();
};

}  // namespace fovea::sdl
