#pragma once
// No camera: no frames, no images.

#include "engine/CameraFrames.hpp"

namespace engine {

class NullCameraFrames : public CameraFrames {
  public:
    bool TryAcquireLatestCpuImage(std::unique_ptr<CpuImage>&) override { return false; }
};

}  // namespace engine
