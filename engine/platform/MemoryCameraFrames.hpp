#pragma once
// Camera frames from RGBA pixels in memory (the simulator's rendered view, tests' pictures).
// PublishFrame stores the frame and raises FrameReceived; the latest frame stays acquirable until
// the next one (or ClearFrame).

#include "engine/core/Color32.hpp"
#include "engine/platform/CameraFrames.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace Halvorn::engine {

class MemoryCameraFrames : public CameraFrames {
  public:
    // pixels: width * height colours, first row (the top of the picture) first.
    void PublishFrame(int width, int height, std::shared_ptr<const std::vector<Color32>> pixels,
                      int64_t timestampNs = 0);
    // A frame whose pixels are made only when it is first acquired (a simulated camera draws no
    // picture that nobody looks at). The source runs at most once, on the acquiring thread.
    using PixelSource = std::function<std::shared_ptr<const std::vector<Color32>>()>;
    void PublishFrame(int width, int height, PixelSource source, int64_t timestampNs = 0);
    void ClearFrame();
    bool hasFrame() const { return pixels_ != nullptr || source_ != nullptr; }

    bool TryAcquireLatestCpuImage(std::unique_ptr<CpuImage>& image) override;

  private:
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<const std::vector<Color32>> pixels_;
    PixelSource source_;
};

}  // namespace Halvorn::engine
