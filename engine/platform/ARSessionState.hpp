#pragma once
// The states of the world-tracking session. SessionTracking is "tracking": the device pose is
// known; every other state means it is not (see NotTrackingReason for why).

#include <cstdint>

namespace Halvorn::engine {

enum class ARSessionState : int32_t {
    None = 0,
    Unsupported = 1,
    CheckingAvailability = 2,
    NeedsInstall = 3,
    Installing = 4,
    Ready = 5,
    SessionInitializing = 6,
    SessionTracking = 7,
};

constexpr const char* ARSessionStateName(ARSessionState state) {
    switch (state) {
        case ARSessionState::None:
            return "None";
        case ARSessionState::Unsupported:
            return "Unsupported";
        case ARSessionState::CheckingAvailability:
            return "CheckingAvailability";
        case ARSessionState::NeedsInstall:
            return "NeedsInstall";
        case ARSessionState::Installing:
            return "Installing";
        case ARSessionState::Ready:
            return "Ready";
        case ARSessionState::SessionInitializing:
            return "SessionInitializing";
        case ARSessionState::SessionTracking:
            return "SessionTracking";
    }
    return "?";
}

}  // namespace Halvorn::engine
