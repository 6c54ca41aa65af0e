/*
 * Handles three-component lengths, angles, blending and stepping, with cut-offs that keep tiny
 * lengths out of the divisions.
 */
#include "engine/core/Vector3.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Mathf.hpp"

namespace Halvorn::engine {

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    // A vector of length 1e-6 becomes zero rather than a direction made mostly of rounding noise.
    return mag > 1e-5f ? *this / mag : zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // Tests the product of both lengths: two vectors of length 1e-8 give 1e-16 and so an angle of
    // 0.
    if (denominator < 1e-15f) return 0.0f;
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // A negative step skips the arrival test and moves away from the target: from the origin
    // towards (2, 3, 6), distance 7, a step of -7 gives (-2, -3, -6).
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

std::string Vector3::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

}  // namespace Halvorn::engine
