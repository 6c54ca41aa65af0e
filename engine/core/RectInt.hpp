#pragma once
// An integer rectangle: x, y its first corner, width and height in whole units (pixels).

#include <cstdint>

namespace Halvorn::engine {

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int width_, int height_)
        : x(x_), y(y_), width(width_), height(height_) {}

    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    // Whether this rectangle, non-empty, lies inside [0, w) x [0, h).
    constexpr bool NonEmptyInside(int w, int h) const {
        return width > 0 && height > 0 && x >= 0 && y >= 0 && int64_t{x} + width <= w &&
               int64_t{y} + height <= h;
    }
    bool operator==(const RectInt&) const = default;
};

}  // namespace Halvorn::engine
