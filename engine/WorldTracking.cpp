/*
 * Holds the two tracking events as function-local statics, built on first use, so subscriptions
 * belong to no particular tracking instance.
 */
#include "engine/WorldTracking.hpp"

#include "engine/NullWorldTracking.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

Event<ARSessionStateChangedEventArgs>& WorldTracking::StateChanged() {
    static Event<ARSessionStateChangedEventArgs> event;
    return event;
}

Event<Pose>& WorldTracking::CameraPoseUpdated() {
    static Event<Pose> event;
    return event;
}

template class Service<WorldTracking, NullWorldTracking>;

}  // namespace engine
