/*
 * Loads a picture file into an SDL surface, reading the size it claims from its header first so
 * that an oversized one is refused before a decoder allocates its pixels. LoadPicture reads the
 * bytes, lets ClaimedSize recognise the format and size, applies the limits, picks the decoder by
 * format and shrinks the result to the side asked for. An SVG has no fixed pixels, so it is scaled
 * down while being rendered. The caller owns the returned surface; null means failure, with the
 * reason in `why`.
 */
#include "platform/sdl/picture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/sdl/image_library.h"

namespace fovea::sdl {

namespace {

// Bytes go through unsigned char because a signed char of 0x80 or more would spread its sign over
// the higher bits. 00 00 04 38 gives 1080. Callers check the length.
uint32_t Be32(const std::string& b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}
uint32_t Be16(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}

bool PngSize(const std::string& b, double& w, double& h) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the signature (8), the chunk's length and name (8) and the width and height
    // (8). IHDR must be the first chunk.
    if (b.size() < 24 || b.compare(0, 8, signature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    w = Be32(b, 16);
    h = Be32(b, 20);
    return true;
}

uint32_t Le32(const std::string& b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

// A Windows bitmap with an info header of 40 bytes or more (a negative height is top-down).
bool BmpSize(const std::string& b, double& w, double& h) {
    // The older 12-byte header stores its sizes in 16 bits at other offsets, so it is not
    // accepted.
    if (b.size() < 26 || b.compare(0, 2, "BM") != 0 || Le32(b, 14) < 40) return false;
    // A negative width stays negative and fails LoadPicture's test for at least one pixel.
    w = static_cast<int32_t>(Le32(b, 18));
    // The conversion to double comes before abs, as the lowest 32-bit integer has no positive
    // counterpart.
    h = std::abs(static_cast<double>(static_cast<int32_t>(Le32(b, 22))));
    return true;
}

// The frame header (SOF0..SOF15 but DHT, JPG and DAC) gives the size; it must come before the
// first scan.
bool JpegSize(const std::string& b, double& w, double& h) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) return false;
    size_t at = 2;
    // Steps from marker to marker; the four bytes needed are the marker and the segment length.
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
        unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the data
        size_t length = Be16(b, at + 2);
        // The length includes its own two bytes, so a smaller one is malformed.
        if (length < 2) return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Marker (2), length (2), sample precision (1), height (2) and width (2) make nine
            // bytes.
            if (at + 9 > b.size()) return false;
            h = Be16(b, at + 5);
            w = Be16(b, at + 7);
            return h > 0;  // zero: the height comes later (DNL), which nothing we ship does
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // marker at 20.
        at += 2 + length;
    }
    return false;
}

// A length as SVG states it, in CSS pixels at 96 per inch; false for one relative to something
// unknown here (percentages) or not a number.
bool SvgLength(const std::string& text, double& px) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtod stops where the unit starts: "10 mm" gives 10, and the rest without blanks is "mm",
    // so the result is about 37.8 pixels.
    double v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v)) return false;
    std::string unit(end);
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               unit.end());
    // em and ex depend on a font, which is not known here, so they count as fixed 16 and 8 pixels.
    static const struct {
        const char* unit;
        double px;
    } units[] = {{"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
                 {"in", 96}, {"em", 16}, {"ex", 8}};
    for (const auto& u : units)
        if (unit == u.unit) {
            px = v * u.px;
            return true;
        }
    return false;
}

// Returns the quoted value of an attribute, empty both when it is missing and when its value is
// empty. The search continues past partial matches: looking for "width", it skips "stroke-width"
// because a hyphen comes before the match.
std::string Attribute(const std::string& tag, const char* name) {
    const std::string key = name;
    for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
        // A whole attribute name: preceded by blank space, followed by "=" (blanks allowed).
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t eq = tag.find_first_not_of(" \t\r\n", at + key.size());
        if (eq == std::string::npos || tag[eq] != '=') continue;
        size_t open = tag.find_first_not_of(" \t\r\n", eq + 1);
        if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) continue;
        size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) return {};
        return tag.substr(open + 1, close - open - 1);
    }
    return {};
}

// The root element's width and height, else its viewBox: the size the SVG decoder renders at.
bool SvgSize(const std::string& b, double& w, double& h) {
    size_t at = b.find("<svg");
    if (at == std::string::npos) return false;
    size_t end = b.find('>', at);
    if (end == std::string::npos) return false;
    // The text starts right after "<svg", so the first attribute keeps the blank before it that
    // Attribute requires.
    const std::string tag = b.substr(at + 4, end - at - 4);
    double vw = 0, vh = 0;
    bool box = false;
    if (std::string v = Attribute(tag, "viewBox"); !v.empty()) {
        // sscanf skips blanks between numbers but not commas, and a viewBox may use either.
        std::replace(v.begin(), v.end(), ',', ' ');
        double x, y;
        box = std::sscanf(v.c_str(), "%lf %lf %lf %lf", &x, &y, &vw, &vh) == 4 && vw > 0 && vh > 0;
    }
    std::string aw = Attribute(tag, "width"), ah = Attribute(tag, "height");
    bool hasW = !aw.empty() && SvgLength(aw, w), hasH = !ah.empty() && SvgLength(ah, h);
    // A missing side follows the viewBox's proportions: with a viewBox of 200 by 100 and only a
    // height of 50, the width is 50 * 200 / 100 = 100. The flags stay as they were, so with
    // neither side given the next line takes the viewBox height directly.
    if (!hasW && box) w = hasH ? h * vw / vh : vw;
    if (!hasH && box) h = hasW ? w * vh / vw : vh;
    return (hasW || box) && (hasH || box);
}

// Takes over `s`: it is either returned unchanged or freed, also on failure, so the caller must go
// on with the result only.
SDL_Surface* Shrink(SDL_Surface* s, int maxSide) {
    if (maxSide <= 0 || std::max(s->w, s->h) <= maxSide) return s;
    // The linear stretch needs both surfaces in the same 32-bit format.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
    // 4000 by 3000 with a limit of 1000 gives a factor of 0.25 and 1000 by 750. The lower bound of
    // 1 keeps a very thin picture from rounding to no pixels.
    const double k = static_cast<double>(maxSide) / std::max(argb->w, argb->h);
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, static_cast<int>(std::lround(argb->w * k))),
                                                        std::max(1, static_cast<int>(std::lround(argb->h * k))), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (small && SDL_SoftStretchLinear(argb, nullptr, small, nullptr) != 0) {
        SDL_FreeSurface(small);
        small = nullptr;
    }
    SDL_FreeSurface(argb);
    return small;
}

}  // namespace

// PNG and JPEG are recognised by their first bytes and tried before SVG, which is searched for
// anywhere in the data. The outputs mean something only when this returns true.
bool ClaimedSize(const std::string& bytes, double& width, double& height, std::string& kind) {
    if (PngSize(bytes, width, height)) {
        kind = "PNG";
        return true;
    }
    if (JpegSize(bytes, width, height)) {
        kind = "JPEG";
        return true;
    }
    if (SvgSize(bytes, width, height)) {
        kind = "SVG";
        return true;
    }
    if (BmpSize(bytes, width, height)) {
        kind = "BMP";
        return true;
    }
    return false;
}

SDL_Surface* LoadPicture(const std::string& file, const std::string& root, int maxSide, std::string& why) {
    std::string bytes;
    if (!ReadAssetFile(file, root, kMaxPictureFileBytes, bytes, why)) return nullptr;
    double w = 0, h = 0;
    std::string kind;
    if (!ClaimedSize(bytes, w, h, kind)) {
        why = "is not a PNG, JPEG or SVG picture that states its size";
        return nullptr;
    }
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(w >= 1 && h >= 1)) {
        why = "claims a size of nothing";
        return nullptr;
    }
    int renderW = 0, renderH = 0;
    if (kind == "SVG") {
        // Drawn at the size it states, but never larger than it will be shown.
        const double fit = maxSide > 0 ? maxSide : kMaxPictureSide;
        // 2000 by 1000 with a limit of 500 is drawn at 500 by 250; a drawing smaller than the
        // limit keeps its size, as the factor never exceeds 1.
        const double k = std::min(1.0, fit / std::max(w, h));
        renderW = std::max(1, static_cast<int>(std::lround(w * k)));
        renderH = std::max(1, static_cast<int>(std::lround(h * k)));
        // One side is widened first so that the product is computed in 64 bits.
        if (static_cast<long long>(renderW) * renderH > kMaxPicturePixels) {
            why = "claims " + std::to_string(renderW) + "×" + std::to_string(renderH) + " pixels, more than " +
                  std::to_string(kMaxPicturePixels) + " in all";
            return nullptr;
        }
    } else if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > static_cast<double>(kMaxPicturePixels)) {
        why = "claims " + std::to_string(static_cast<long long>(w)) + "×" + std::to_string(static_cast<long long>(h)) +
              " pixels, more than " + std::to_string(kMaxPictureSide) + " a side or " +
              std::to_string(kMaxPicturePixels) + " in all";
        return nullptr;
    }
    // Stays null for BMP, which SDL reads by itself, so bitmaps load even when the image library
    // is unavailable.
    const ImageLibrary* decoders = nullptr;
    if (kind != "BMP") {
        decoders = &ImageLibrary::Get();
        if (!decoders->failure.empty()) {
            why = "cannot be decoded (" + decoders->failure + ")";
            return nullptr;
        }
    }
    // The stream reads `bytes` in place, so the string must outlive it.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = nullptr;
    if (kind == "BMP")
        s = SDL_LoadBMP_RW(rw, 0);
    else if (kind == "PNG")
        s = decoders->loadPng(rw);
    else if (kind == "JPEG")
        s = decoders->loadJpg(rw);
    else
        s = decoders->loadSizedSvg(rw, renderW, renderH);
    // The bitmap loader is told not to close the stream (its 0), so it is closed here once,
    // whether or not decoding worked.
    SDL_RWclose(rw);
    if (!s) {
        why = std::string("cannot be decoded (") + SDL_GetError() + ")";
        return nullptr;
    }
    s = Shrink(s, maxSide);
    if (!s) why = std::string("cannot be scaled (") + SDL_GetError() + ")";
    return s;
}

}  // namespace fovea::sdl
