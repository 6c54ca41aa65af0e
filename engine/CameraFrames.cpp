#include "engine/CameraFrames.hpp"

#include "engine/NullCameraFrames.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<CameraFrames>& slot() {
    static NullCameraFrames fallback;
    static ServiceSlot<CameraFrames> s(fallback);
    return s;
}
}  // namespace

Event<ARCameraFrameEventArgs>& CameraFrames::FrameReceived() {
    static Event<ARCameraFrameEventArgs> event;
    return event;
}

CameraFrames& CameraFrames::Instance() {
    return slot().get();
}

std::shared_ptr<CameraFrames> CameraFrames::InstalledBackend() {
    return slot().installed();
}

void CameraFrames::SetBackend(std::shared_ptr<CameraFrames> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
