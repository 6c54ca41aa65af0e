/*
 * Instantiates the camera service's accessor and holds its frame event, a function-local static
 * created by the first FrameReceived call.
 */
#include "engine/platform/CameraFrames.hpp"

#include "engine/platform/NullCameraFrames.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

Event<ARCameraFrameEventArgs>& CameraFrames::FrameReceived() {
    static Event<ARCameraFrameEventArgs> event;
    return event;
}

template class Service<CameraFrames, NullCameraFrames>;

}  // namespace Halvorn::engine
