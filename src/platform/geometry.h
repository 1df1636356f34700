/*
 * Plain value types for canvas geometry and colours, with a hex parser.
 */
#pragma once

namespace fovea {

struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    // The right and bottom edges lie outside, so a point on the edge shared by two adjoining rects
    // belongs to one only.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 Centre() const { return {x + w / 2, y + h / 2}; }
};

struct Color {
    unsigned char r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

// Parses "#RRGGBB" or "#RRGGBBAA"; anything else gives opaque black.
Color ColorFromHex(const char* hex);

}  // namespace fovea
