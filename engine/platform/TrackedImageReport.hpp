#pragma once
// What an image-tracking backend reports, each frame, for every physical image it knows.

#include "engine/core/Pose.hpp"
#include "engine/platform/TrackingState.hpp"

#include <cstdint>
#include <string>

namespace Halvorn::engine {

struct TrackedImageReport {
    // Stable for the physical copy while the backend knows it; not 0.
    uint64_t trackableId = 0;
    // The guid of the entry of the current reference library it was recognised from.
    std::string referenceGuid;
    // World pose.
    Pose pose = Pose::identity();
    TrackingState trackingState = TrackingState::Tracking;
};

}  // namespace Halvorn::engine
