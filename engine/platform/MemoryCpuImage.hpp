#pragma once
// A CPU image over RGBA pixels in memory, first row first: the simulator's camera frames and
// tests' images. The pixels are shared, not copied, so handing out the latest frame to several
// readers costs nothing; disposing drops this image's share.

#include "engine/core/Color32.hpp"
#include "engine/platform/CpuImage.hpp"

#include <memory>
#include <vector>

namespace Halvorn::engine {

class MemoryCpuImage : public CpuImage {
  public:
    // pixels must hold width * height colours; anything else gives an image that is not valid.
    MemoryCpuImage(int width, int height, std::shared_ptr<const std::vector<Color32>> pixels);

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool valid() const override { return pixels_ != nullptr; }
    void Dispose() override { pixels_.reset(); }

    const std::shared_ptr<const std::vector<Color32>>& pixels() const { return pixels_; }

  protected:
    void ConvertChecked(const CpuImageConversionParams& params,
                        std::span<uint8_t> destination) const override;

  private:
    int width_;
    int height_;
    std::shared_ptr<const std::vector<Color32>> pixels_;
};

}  // namespace Halvorn::engine
