/*
 * Turns a hex colour string into a Color, two digits to a channel, falling back to the default
 * Color when the string can't be parsed.
 */
#include "platform/geometry.h"

#include <cstring>

namespace fovea {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color ColorFromHex(const char* hex) {
    Color c;
    if (!hex || hex[0] != '#') return c;
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return c;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
    // 255.
    unsigned char v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(hex[1 + 2 * i]), lo = HexDigit(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return Color{};
        v[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return Color{v[0], v[1], v[2], v[3]};
}

}  // namespace fovea
