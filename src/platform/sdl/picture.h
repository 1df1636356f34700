#pragma once

#include <SDL.h>

#include <string>

namespace fovea::sdl {

// Pictures far larger than any asset (the largest is 1080×1920) are refused before decoding.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 40'000'000;

// Decodes a picture file: PNG, JPEG or SVG, told by its content rather than its name. The file
// is read under the asset rules (a regular file, inside `root` after links, at most
// kMaxPictureFileBytes) and the size it claims is checked before anything is allocated for
// its pixels. An SVG is drawn at its stated size, scaled down to fit `maxSide`; with `maxSide`
// > 0 a PNG or JPEG is scaled down to fit too. Null with `why` set (the caller names the path).
SDL_Surface* LoadPicture(const std::string& file, const std::string& root, int maxSide, std::string& why);

// The size a picture's bytes claim, without decoding: false when they claim none that can be
// read (not a PNG, JPEG or SVG, or one whose header is cut or says nothing).
bool ClaimedSize(const std::string& bytes, double& width, double& height, std::string& kind);

}  // namespace fovea::sdl
