#pragma once
// Camera frames in memory that count how often the module acquired the latest frame.

#include <cstdint>
#include <memory>

#include "engine/platform/MemoryCameraFrames.hpp"

namespace Halvorn::Sim {

class CountingCameraFrames : public engine::MemoryCameraFrames {
  public:
    bool TryAcquireLatestCpuImage(std::unique_ptr<engine::CpuImage>& image) override {
        ++acquisitions_;
        return MemoryCameraFrames::TryAcquireLatestCpuImage(image);
    }
    uint64_t acquisitions() const { return acquisitions_; }

  private:
    uint64_t acquisitions_ = 0;
};

}  // namespace Halvorn::Sim
