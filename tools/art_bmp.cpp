// The desktop build's uncompressed copies of the small renderings of the start-up art: for every
// resource listed in LIST (art/small-sizes.txt), <res>.half.png and <res>.quarter.png in
// ASSETS_DIR get a <res>.half.bmp and <res>.quarter.bmp beside them (32-bit, alpha kept). A BMP is
// read without decoding, so the splash costs the first frame no PNG decoding. The web build does
// not use these: there, bytes over the network cost more than decoding.
//
//   fovea_art_bmp ASSETS_DIR LIST
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR LIST\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    std::ifstream list(argv[2]);
    if (!list) {
        std::fprintf(stderr, "art_bmp: cannot read %s\n", argv[2]);
        return 1;
    }
    int status = 0;
    for (std::string res; std::getline(list, res);) {
        if (res.empty() || res[0] == '#') continue;
        for (const char* variant : {".half", ".quarter"}) {
            const fs::path png = dir / (res + variant + ".png");
            const fs::path bmp = dir / (res + variant + ".bmp");
            std::error_code ec;
            if (!fs::exists(png, ec)) {
                // No smaller rendering (a raster override stands for it): no copy either.
                fs::remove(bmp, ec);
                continue;
            }
            if (fs::exists(bmp, ec) && fs::last_write_time(bmp, ec) >= fs::last_write_time(png, ec)) continue;
            SDL_Surface* s = IMG_Load(png.c_str());
            SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            const std::string tmp = bmp.string() + ".tmp";
            if (!argb || SDL_SaveBMP(argb, tmp.c_str()) != 0) {
                std::fprintf(stderr, "art_bmp: FAILED %s (%s)\n", png.c_str(), SDL_GetError());
                fs::remove(tmp, ec);
                status = 1;
            } else {
                fs::rename(tmp, bmp, ec);
                if (ec) {
                    std::fprintf(stderr, "art_bmp: cannot write %s\n", bmp.c_str());
                    status = 1;
                }
            }
            SDL_FreeSurface(argb);
            SDL_FreeSurface(s);
        }
    }
    return status;
}
