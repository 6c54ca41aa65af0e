/*
 * Stores the host's reported pose and state, then raises events from them; the pose is stored
 * first, so a StateChanged listener that reads cameraPose() already gets the new one.
 */
#include "bindings/HostWorldTracking.hpp"

namespace Halvorn::AR::Bindings {

void HostWorldTracking::Apply(Halvorn::engine::ARSessionState state,
                              Halvorn::engine::NotTrackingReason reason,
                              const Halvorn::engine::Pose& pose) {
    pose_ = pose;
    if (state != state_ || reason != reason_) {
        state_ = state;
        reason_ = reason;
        StateChanged().Raise(Halvorn::engine::ARSessionStateChangedEventArgs{state});
    }
    if (state_ == Halvorn::engine::ARSessionState::SessionTracking)
        CameraPoseUpdated().Raise(pose_);
}

}  // namespace Halvorn::AR::Bindings
