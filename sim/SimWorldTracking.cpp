#include "sim/SimWorldTracking.hpp"

#include <fmt/format.h>

namespace Halvorn::Sim {

void SimWorldTracking::StartSession(double time, const Halvorn::engine::Pose& pose) {
    sessionStart_ = time;
    started_ = true;
    pose_ = pose;
}

void SimWorldTracking::Update(double time, const Halvorn::engine::Pose& truePose) {
    Halvorn::engine::ARSessionState state = Halvorn::engine::ARSessionState::None;
    Halvorn::engine::NotTrackingReason reason = Halvorn::engine::NotTrackingReason::None;
    if (started_) {
        state = Halvorn::engine::ARSessionState::SessionTracking;
        if (time < sessionStart_ + tracking_.initializingSeconds) {
            state = Halvorn::engine::ARSessionState::SessionInitializing;
            reason = Halvorn::engine::NotTrackingReason::Initializing;
        } else {
            for (const Scenario::Interruption& i : tracking_.interruptions)
                if (time >= i.from && time < i.to) {
                    state = Halvorn::engine::ARSessionState::SessionInitializing;
                    reason = i.reason;
                    break;
                }
        }
    }
    if (state == Halvorn::engine::ARSessionState::SessionTracking) pose_ = truePose;
    if (state != state_ || reason != reason_) {
        state_ = state;
        reason_ = reason;
        if (onChange)
            onChange(state == Halvorn::engine::ARSessionState::SessionTracking ||
                             state == Halvorn::engine::ARSessionState::None
                         ? std::string(Halvorn::engine::ARSessionStateName(state))
                         : fmt::format("{} ({})", Halvorn::engine::ARSessionStateName(state),
                                       Halvorn::engine::NotTrackingReasonName(reason)));
        StateChanged().Raise(Halvorn::engine::ARSessionStateChangedEventArgs{state});
    }
    if (state_ == Halvorn::engine::ARSessionState::SessionTracking)
        CameraPoseUpdated().Raise(pose_);
}

}  // namespace Halvorn::Sim
