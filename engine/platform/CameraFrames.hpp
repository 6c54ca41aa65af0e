#pragma once
// The AR camera's frames: a notification per frame and the latest frame as a CPU image.
//
// Backends raise FrameReceived from their frame source (step 2 of the frame) when a new camera
// frame is there; handlers then acquire it with TryAcquireLatestCpuImage. Accessor pattern: see
// ServiceSlot.hpp.

#include "engine/core/Event.hpp"
#include "engine/platform/ARCameraFrameEventArgs.hpp"
#include "engine/platform/CpuImage.hpp"
#include "engine/platform/Service.hpp"

#include <memory>

namespace Halvorn::engine {

class NullCameraFrames;

class CameraFrames : public Service<CameraFrames, NullCameraFrames> {
  public:
    virtual ~CameraFrames() = default;

    // The latest frame, or false (image untouched) when there is none.
    virtual bool TryAcquireLatestCpuImage(std::unique_ptr<CpuImage>& image) = 0;

    // Process-wide: one raise per camera frame.
    static Event<ARCameraFrameEventArgs>& FrameReceived();
};

}  // namespace Halvorn::engine
