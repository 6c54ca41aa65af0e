#pragma once
// A position and a rotation in one frame (world space unless said otherwise).
//
// A default-constructed Pose is all zero, rotation included; identity() is the origin with no
// rotation.

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct Pose {
    Vector3 position;
    Quaternion rotation;

    constexpr Pose() = default;
    constexpr Pose(Vector3 position_, Quaternion rotation_)
        : position(position_), rotation(rotation_) {}

    static constexpr Pose identity() { return {Vector3::zero(), Quaternion::identity()}; }

    // The rotated axes: rotation * (0, 0, 1), (0, 1, 0) and (1, 0, 0).
    constexpr Vector3 forward() const { return rotation * Vector3::forward(); }
    constexpr Vector3 up() const { return rotation * Vector3::up(); }
    constexpr Vector3 right() const { return rotation * Vector3::right(); }

    // This pose, given in lhs's frame, expressed in the frame lhs lives in.
    Pose GetTransformedBy(const Pose& lhs) const;

    // Exact comparison.
    bool operator==(const Pose&) const = default;
};

}  // namespace Halvorn::engine
