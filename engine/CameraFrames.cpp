/*
 * Holds the frame event shared by the whole process and instantiates the Service template for
 * CameraFrames.
 */
#include "engine/CameraFrames.hpp"

#include "engine/NullCameraFrames.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

Event<ARCameraFrameEventArgs>& CameraFrames::FrameReceived() {
    // Built on first use, so subscribing works even during static initialisation.
    static Event<ARCameraFrameEventArgs> event;
    return event;
}

template class Service<CameraFrames, NullCameraFrames>;

}  // namespace engine
