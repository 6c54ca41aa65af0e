/*
 * Implements the 4-D vector operations that need a square root, clamping or text formatting.
 * Lengths go through sqrMagnitude, so w counts like the other components.
 */
#include "engine/core/Vector4.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Mathf.hpp"

namespace Halvorn::engine {

float Vector4::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    // A NaN length fails this comparison too and gives zero.
    return mag > 1e-5f ? *this / mag : zero();
}

float Vector4::Distance(Vector4 a, Vector4 b) {
    return (a - b).magnitude();
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

std::string Vector4::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

}  // namespace Halvorn::engine
