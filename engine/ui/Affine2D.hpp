#pragma once
// A 2-D affine map: (x, y) -> (xx x + xy y + x0, yx x + yy y + y0). A * B applies B first.

#include "engine/core/Vector2.hpp"

namespace Halvorn::engine {

struct Affine2D {
    float xx = 1.0f, yx = 0.0f, xy = 0.0f, yy = 1.0f, x0 = 0.0f, y0 = 0.0f;

    static constexpr Affine2D identity() { return {}; }
    static constexpr Affine2D Translate(Vector2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    static constexpr Affine2D Scale(Vector2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }

    constexpr Vector2 Apply(Vector2 p) const {
        return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0};
    }
    // The linear part only (directions).
    constexpr Vector2 ApplyVector(Vector2 v) const {
        return {xx * v.x + xy * v.y, yx * v.x + yy * v.y};
    }
    constexpr float determinant() const { return xx * yy - xy * yx; }
    // False (out untouched) when the map is singular.
    bool Invert(Affine2D& out) const;

    constexpr Affine2D operator*(const Affine2D& o) const {
        return {xx * o.xx + xy * o.yx, yx * o.xx + yy * o.yx,      xx * o.xy + xy * o.yy,
                yx * o.xy + yy * o.yy, xx * o.x0 + xy * o.y0 + x0, yx * o.x0 + yy * o.y0 + y0};
    }
    bool operator==(const Affine2D&) const = default;
};

}  // namespace Halvorn::engine
