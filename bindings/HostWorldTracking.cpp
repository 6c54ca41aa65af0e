#include "bindings/HostWorldTracking.hpp"

namespace Halvorn::AR::Bindings {

void HostWorldTracking::Apply(engine::ARSessionState state, engine::NotTrackingReason reason,
                              const engine::Pose& pose) {
    pose_ = pose;
    if (state != state_ || reason != reason_) {
        state_ = state;
        reason_ = reason;
        StateChanged().Raise(engine::ARSessionStateChangedEventArgs{state});
    }
    if (state_ == engine::ARSessionState::SessionTracking) CameraPoseUpdated().Raise(pose_);
}

}  // namespace Halvorn::AR::Bindings
