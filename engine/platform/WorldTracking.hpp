#pragma once
// World tracking: the session state, why it is not tracking, and the AR camera's pose.
//
// Backends raise StateChanged whenever their session state changes, and CameraPoseUpdated once per
// frame (from their frame source, step 2 of the frame) after the camera has moved; the
// ARCameraPoseDriver on the AR camera's object applies that pose before the frame's hooks run.
// Accessor pattern: see ServiceSlot.hpp.

#include "engine/core/Event.hpp"
#include "engine/core/Pose.hpp"
#include "engine/platform/ARSessionState.hpp"
#include "engine/platform/ARSessionStateChangedEventArgs.hpp"
#include "engine/platform/NotTrackingReason.hpp"
#include "engine/platform/Service.hpp"

#include <memory>

namespace Halvorn::engine {

class NullWorldTracking;

class WorldTracking : public Service<WorldTracking, NullWorldTracking> {
  public:
    virtual ~WorldTracking() = default;

    virtual ARSessionState sessionState() const = 0;
    // Meaningful while the state is not SessionTracking.
    virtual NotTrackingReason notTrackingReason() const = 0;
    // The camera's pose in the session's space (local to the AR camera's parent object).
    virtual Pose cameraPose() const = 0;

    bool isTracking() const { return sessionState() == ARSessionState::SessionTracking; }

    // Process-wide: raised with the new state on every state change.
    static Event<ARSessionStateChangedEventArgs>& StateChanged();
    // Process-wide: raised with the camera's new pose once per frame by backends that track.
    static Event<Pose>& CameraPoseUpdated();
};

}  // namespace Halvorn::engine
