#pragma once
// World tracking filled from what the host feeds: the session state, why it is not tracking and
// the camera's pose. Apply runs once per frame (the feed's frame source): it raises StateChanged
// when the state or the reason changed, and CameraPoseUpdated while tracking.

#include "engine/WorldTracking.hpp"

namespace Halvorn::AR::Bindings {

class HostWorldTracking : public engine::WorldTracking {
  public:
    engine::ARSessionState sessionState() const override { return state_; }
    engine::NotTrackingReason notTrackingReason() const override { return reason_; }
    engine::Pose cameraPose() const override { return pose_; }

    void Apply(engine::ARSessionState state, engine::NotTrackingReason reason,
               const engine::Pose& pose);

  private:
    engine::ARSessionState state_ = engine::ARSessionState::None;
    engine::NotTrackingReason reason_ = engine::NotTrackingReason::None;
    engine::Pose pose_ = engine::Pose::identity();
};

}  // namespace Halvorn::AR::Bindings
