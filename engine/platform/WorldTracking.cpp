/*
 * Holds the two process-wide tracking events as function-local statics, built on first call and
 * shared by subscribers whichever backend is installed.
 */
#include "engine/platform/WorldTracking.hpp"

#include "engine/platform/NullWorldTracking.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

Event<ARSessionStateChangedEventArgs>& WorldTracking::StateChanged() {
    static Event<ARSessionStateChangedEventArgs> event;
    return event;
}

Event<Pose>& WorldTracking::CameraPoseUpdated() {
    static Event<Pose> event;
    return event;
}

template class Service<WorldTracking, NullWorldTracking>;

}  // namespace Halvorn::engine
