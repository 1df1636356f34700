#include "platform/sdl/image_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <type_traits>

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
    void* handle = nullptr;
    for (const char* name : {"libSDL2_image-2.0.so.0", "libSDL2_image.so"})
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!handle) {
        const char* why = dlerror();
        lib.failure = why ? why : "SDL2_image not found";
        return lib;
    }
    auto sym = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn && lib.failure.empty()) lib.failure = std::string("SDL2_image has no ") + name;
    };
    sym(lib.loadPng, "IMG_LoadPNG_RW");
    sym(lib.loadJpg, "IMG_LoadJPG_RW");
    sym(lib.loadSizedSvg, "IMG_LoadSizedSVG_RW");
    sym(lib.savePng, "IMG_SavePNG");
    decltype(&IMG_Init) init = nullptr;
    sym(init, "IMG_Init");
    // Loads the PNG and JPEG decoders now rather than at the first picture of each kind.
    if (init) init(IMG_INIT_PNG | IMG_INIT_JPG);
#endif
    return lib;  // the library stays open for the rest of the run
}
}  // namespace

const ImageLibrary& ImageLibrary::Get() {
    static const ImageLibrary lib = Open();
    return lib;
}

}  // namespace fovea::sdl
