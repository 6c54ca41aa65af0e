/*
 * Creates, frees and reads the pixel buffer, with created_ deciding whether a read reaches it or
 * falls back to the initial colour.
 */
#include "engine/core/RenderTexture.hpp"

#include <algorithm>

namespace Halvorn::engine {

RenderTexture::RenderTexture(int width, int height, Color32 initialColor)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), initialColor_(initialColor) {}

bool RenderTexture::Create() {
    if (created_) return true;
    // The factors are widened before multiplying, so a large size can't overflow int.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), initialColor_);
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    pixels_.clear();
    // clear alone would keep the capacity allocated.
    pixels_.shrink_to_fit();
    created_ = false;
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
    if (!created_ || x < 0 || y < 0 || x >= width_ || y >= height_) return initialColor_;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

}  // namespace Halvorn::engine
