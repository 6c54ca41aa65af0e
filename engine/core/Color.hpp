#pragma once
// A float RGBA colour (0..1 per channel).

#include "engine/core/Color32.hpp"

namespace Halvorn::engine {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // The same bytes back: byte / 255 converts to exactly that byte again through ToColor32.
    static Color FromColor32(Color32 c);
    Color32 ToColor32() const;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    bool operator==(const Color&) const = default;
};

}  // namespace Halvorn::engine
