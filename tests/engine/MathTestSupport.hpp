/*
 * Makes failed math comparisons readable and compares vectors and rotations component by component
 * within a tolerance.
 */
#pragma once
// Printers and tolerance matchers for the engine's math types in tests.

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace Halvorn::engine

namespace mathtest {

MATCHER_P2(Vec3Near, expected, tolerance,
           "is within " + testing::PrintToString(tolerance) + " of " +
               testing::PrintToString(expected)) {
    // The limit holds for each axis by itself, not for the distance between the points. A NaN
    // component fails, as any comparison with NaN is false.
    return std::fabs(arg.x - expected.x) <= tolerance &&
           std::fabs(arg.y - expected.y) <= tolerance && std::fabs(arg.z - expected.z) <= tolerance;
}

MATCHER_P2(Vec2Near, expected, tolerance,
           "is within " + testing::PrintToString(tolerance) + " of " +
               testing::PrintToString(expected)) {
    return std::fabs(arg.x - expected.x) <= tolerance && std::fabs(arg.y - expected.y) <= tolerance;
}

// The same rotation: the components agree up to the common sign of q and -q.
MATCHER_P2(SameRotation, expected, tolerance,
           "is the rotation " + testing::PrintToString(expected)) {
    // A negative dot product means opposite signs: (0, 0, 0, -1) against (0, 0, 0, 1) gives -1, so
    // s flips the first and they match.
    const float s = Halvorn::engine::Quaternion::Dot(arg, expected) < 0.0f ? -1.0f : 1.0f;
    return std::fabs(arg.x * s - expected.x) <= tolerance &&
           std::fabs(arg.y * s - expected.y) <= tolerance &&
           std::fabs(arg.z * s - expected.z) <= tolerance &&
           std::fabs(arg.w * s - expected.w) <= tolerance;
}

}  // namespace mathtest
