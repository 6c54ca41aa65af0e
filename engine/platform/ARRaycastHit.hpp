#pragma once
// One hit of an AR raycast.

#include "engine/core/Pose.hpp"
#include "engine/platform/TrackableType.hpp"

#include <cstdint>

namespace Halvorn::engine {

struct ARRaycastHit {
    // Where the ray met the trackable, world space; its up axis is the surface normal for planes.
    Pose pose;
    // From the ray's origin (the camera) to the hit, metres.
    float distance = 0.0f;
    // The single kind of trackable that was hit.
    TrackableType hitType = TrackableType::None;
    uint64_t trackableId = 0;
};

}  // namespace Halvorn::engine
