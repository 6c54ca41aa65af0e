#pragma once
// A half-line from origin along a unit direction.

#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length when built by the constructor

    constexpr Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(Vector3 origin_, Vector3 direction_);

    // The point distance units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    bool operator==(const Ray&) const = default;
};

}  // namespace Halvorn::engine
