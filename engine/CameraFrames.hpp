#pragma once
// The AR camera's frames: a notification per frame and the latest frame as a CPU image.
//
// Backends raise FrameReceived from their frame source (step 2 of the frame) when a new camera
// frame is there; handlers then acquire it with TryAcquireLatestCpuImage. Accessor pattern: see
// ServiceSlot.hpp.

#include "engine/ARCameraFrameEventArgs.hpp"
#include "engine/CpuImage.hpp"
#include "engine/Event.hpp"
#include "engine/Service.hpp"

#include <memory>

namespace engine {

class NullCameraFrames;

class CameraFrames : public Service<CameraFrames, NullCameraFrames> {
  public:
    virtual ~CameraFrames() = default;

    // The latest frame, or false (image untouched) when there is none.
    virtual bool TryAcquireLatestCpuImage(std::unique_ptr<CpuImage>& image) = 0;

    // Process-wide: one raise per camera frame.
    static Event<ARCameraFrameEventArgs>& FrameReceived();
};

}  // namespace engine
