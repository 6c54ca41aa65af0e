#pragma once
// An axis-aligned 2-D rectangle: x, y is the corner with the smallest coordinates (the lower left
// on screen, where y points up).

#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open: the min edges are inside, the max edges are not. A rectangle with a negative
    // width or height contains nothing unless allowInverse is set, which reads it the other way.
    bool Contains(Vector2 point) const;
    bool Contains(Vector3 point) const { return Contains(Vector2(point.x, point.y)); }
    bool Contains(Vector2 point, bool allowInverse) const;
    // True when the two share some area (touching edges do not count).
    bool Overlaps(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

}  // namespace Halvorn::engine
