/*
 * Works out the session state from the time alone, stores it with its reason, and only then tells
 * listeners. StartSession just marks the start, so the new state shows at the next Update. In the
 * frame of a scene load it therefore has to be called before Update.
 */
#include "sim/SimWorldTracking.hpp"

#include <fmt/format.h>

namespace Halvorn::Sim {

void SimWorldTracking::StartSession(double time, const engine::Pose& pose) {
    sessionStart_ = time;
    started_ = true;
    pose_ = pose;
}

void SimWorldTracking::Update(double time, const engine::Pose& truePose) {
    engine::ARSessionState state = engine::ARSessionState::None;
    engine::NotTrackingReason reason = engine::NotTrackingReason::None;
    if (started_) {
        state = engine::ARSessionState::SessionTracking;
        if (time < sessionStart_ + tracking_.initializingSeconds) {
            state = engine::ARSessionState::SessionInitializing;
            reason = engine::NotTrackingReason::Initializing;
        } else {
            // Interruption times are compared with the same clock as `time`, not counted from the
            // session's start. One from 2 to 3 covers 2.0 but not 3.0, and the first match wins.
            for (const Scenario::Interruption& i : tracking_.interruptions)
                if (time >= i.from && time < i.to) {
                    state = engine::ARSessionState::SessionInitializing;
                    reason = i.reason;
                    break;
                }
        }
    }
    if (state == engine::ARSessionState::SessionTracking) pose_ = truePose;
    // The reason counts too, so an interruption running straight into one with another reason is
    // also a change.
    if (state != state_ || reason != reason_) {
        state_ = state;
        reason_ = reason;
        if (onChange)
            onChange(state == engine::ARSessionState::SessionTracking ||
                             state == engine::ARSessionState::None
                         ? std::string(engine::ARSessionStateName(state))
                         : fmt::format("{} ({})", engine::ARSessionStateName(state),
                                       engine::NotTrackingReasonName(reason)));
        StateChanged().Raise(engine::ARSessionStateChangedEventArgs{state});
    }
    if (state_ == engine::ARSessionState::SessionTracking) CameraPoseUpdated().Raise(pose_);
}

}  // namespace Halvorn::Sim
