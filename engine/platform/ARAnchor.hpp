#pragma once
// An anchor: a scene object whose transform is a pose that world tracking keeps fixed in the real
// world. Content placed under it moves with it. Made and removed through the Anchors service.

#include "engine/core/Component.hpp"
#include "engine/platform/TrackingState.hpp"

#include <cstdint>

namespace Halvorn::engine {

class ARAnchor : public Component {
  public:
    uint64_t trackableId = 0;
    TrackingState trackingState = TrackingState::Tracking;
};

}  // namespace Halvorn::engine
