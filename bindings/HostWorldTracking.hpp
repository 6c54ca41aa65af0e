#pragma once
// World tracking filled from what the host feeds: the session state, why it is not tracking and
// the camera's pose. Apply runs once per frame (the feed's frame source): it raises StateChanged
// when the state or the reason changed, and CameraPoseUpdated while tracking.

#include "engine/platform/WorldTracking.hpp"

namespace Halvorn::AR::Bindings {

class HostWorldTracking : public Halvorn::engine::WorldTracking {
  public:
    Halvorn::engine::ARSessionState sessionState() const override { return state_; }
    Halvorn::engine::NotTrackingReason notTrackingReason() const override { return reason_; }
    Halvorn::engine::Pose cameraPose() const override { return pose_; }

    void Apply(Halvorn::engine::ARSessionState state, Halvorn::engine::NotTrackingReason reason,
               const Halvorn::engine::Pose& pose);

  private:
    Halvorn::engine::ARSessionState state_ = Halvorn::engine::ARSessionState::None;
    Halvorn::engine::NotTrackingReason reason_ = Halvorn::engine::NotTrackingReason::None;
    Halvorn::engine::Pose pose_ = Halvorn::engine::Pose::identity();
};

}  // namespace Halvorn::AR::Bindings
