#include "engine/WorldTracking.hpp"

#include "engine/NullWorldTracking.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<WorldTracking>& slot() {
    static NullWorldTracking fallback;
    static ServiceSlot<WorldTracking> s(fallback);
    return s;
}
}  // namespace

Event<ARSessionStateChangedEventArgs>& WorldTracking::StateChanged() {
    static Event<ARSessionStateChangedEventArgs> event;
    return event;
}

Event<Pose>& WorldTracking::CameraPoseUpdated() {
    static Event<Pose> event;
    return event;
}

WorldTracking& WorldTracking::Instance() {
    return slot().get();
}

std::shared_ptr<WorldTracking> WorldTracking::InstalledBackend() {
    return slot().installed();
}

void WorldTracking::SetBackend(std::shared_ptr<WorldTracking> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
