/*
 * Fills one table of SDL2_image functions, from linked symbols in the web build and by name from a
 * shared library elsewhere, and hands that same table to its callers.
 */
#include "platform/sdl/image_library.h"

#ifndef __EMSCRIPTEN__
#include "platform/shared_library.h"
#endif

namespace fovea::sdl {

namespace {
ImageLibrary Open() {
    ImageLibrary lib;
#ifdef __EMSCRIPTEN__
    lib.loadPng = &IMG_LoadPNG_RW;
    lib.loadJpg = &IMG_LoadJPG_RW;
    lib.loadSizedSvg = &IMG_LoadSizedSVG_RW;
    lib.savePng = &IMG_SavePNG;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
#else
    SharedLibrary shared({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, "SDL2_image");
    shared.Bind(lib.loadPng, "IMG_LoadPNG_RW");
    shared.Bind(lib.loadJpg, "IMG_LoadJPG_RW");
    shared.Bind(lib.loadSizedSvg, "IMG_LoadSizedSVG_RW");
    shared.Bind(lib.savePng, "IMG_SavePNG");
    decltype(&IMG_Init) init = nullptr;
    shared.Bind(init, "IMG_Init");
    // Copied because `shared` ends with this function while the table lives on.
    lib.failure = shared.failure;
    // Loads the PNG and JPEG decoders now rather than at the first picture of each kind.
    if (init) init(IMG_INIT_PNG | IMG_INIT_JPG);
#endif
    return lib;
}
}  // namespace

const ImageLibrary& ImageLibrary::Get() {
    // Open() runs once, at the first call; a failure recorded then stays for the whole process.
    static const ImageLibrary lib = Open();
    return lib;
}

}  // namespace fovea::sdl
