#pragma once
// World tracking on a device without it: never starts, never moves.

#include "engine/platform/WorldTracking.hpp"

namespace Halvorn::engine {

class NullWorldTracking : public WorldTracking {
  public:
    ARSessionState sessionState() const override { return ARSessionState::None; }
    NotTrackingReason notTrackingReason() const override { return NotTrackingReason::None; }
    Pose cameraPose() const override { return Pose::identity(); }
};

}  // namespace Halvorn::engine
