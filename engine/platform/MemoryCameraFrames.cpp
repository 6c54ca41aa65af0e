/*
 * Holds the latest camera frame either as finished pixels or as a function that makes them, and
 * wraps the pixels in a MemoryCpuImage on request. Each publish replaces both forms.
 */
#include "engine/platform/MemoryCameraFrames.hpp"

#include "engine/platform/MemoryCpuImage.hpp"

namespace Halvorn::engine {

void MemoryCameraFrames::PublishFrame(int width, int height,
                                      std::shared_ptr<const std::vector<Color32>> pixels,
                                      int64_t timestampNs) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    source_ = nullptr;
    // Raised last, so a handler can acquire the new frame at once.
    FrameReceived().Raise(ARCameraFrameEventArgs{timestampNs});
}

void MemoryCameraFrames::PublishFrame(int width, int height, PixelSource source,
                                      int64_t timestampNs) {
    width_ = width;
    height_ = height;
    pixels_.reset();
    source_ = std::move(source);
    FrameReceived().Raise(ARCameraFrameEventArgs{timestampNs});
}

void MemoryCameraFrames::ClearFrame() {
    pixels_.reset();
    source_ = nullptr;
    width_ = height_ = 0;
}

bool MemoryCameraFrames::TryAcquireLatestCpuImage(std::unique_ptr<CpuImage>& image) {
    if (!pixels_ && source_) {
        pixels_ = source_();
        // Dropped even when it returned null, so later calls for this frame fail without running
        // it again.
        source_ = nullptr;
    }
    if (!pixels_) return false;
    auto acquired = std::make_unique<MemoryCpuImage>(width_, height_, pixels_);
    if (!acquired->valid()) return false;
    image = std::move(acquired);
    return true;
}

}  // namespace Halvorn::engine
