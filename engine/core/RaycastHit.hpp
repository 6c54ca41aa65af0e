#pragma once
// Where a ray met a collider.

#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct RaycastHit {
    Vector3 point;       // world position of the hit
    Vector3 normal;      // outward surface normal there, unit length
    float distance = 0;  // from the ray's origin to point
};

}  // namespace Halvorn::engine
