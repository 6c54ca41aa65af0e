#pragma once
// No camera: no frames, no images.

#include "engine/platform/CameraFrames.hpp"

namespace Halvorn::engine {

class NullCameraFrames : public CameraFrames {
  public:
    bool TryAcquireLatestCpuImage(std::unique_ptr<CpuImage>&) override { return false; }
};

}  // namespace Halvorn::engine
