/*
 * Stores an image as one array of Color32, row after row, with pixel (x, y) at y * width + x.
 * Single-pixel access wraps its coordinates through index, while block and whole-image writes
 * check their sizes and refuse a mismatch before touching anything. Successful writes set dirty_,
 * and the Color overloads convert to and from Color32.
 */
#include "engine/Texture2D.hpp"

#include <algorithm>

namespace engine {

namespace {
int wrapCoordinate(int v, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(v, 0, size - 1);
    // The remainder takes the sign of v in C++, so negatives need a shift. For size 4, -1 gives
    // remainder -1 and wraps to 3, while 5 wraps to 1; under Clamp they become 0 and 3.
    const int m = v % size;
    return m < 0 ? m + size : m;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture2D(width, height, format, mipChain, Color32{}) {}

// Sizes below 1 become 1, so there is at least one pixel for index to land on. pixels_ is sized
// from the clamped members, which must therefore be declared before it.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, Color32 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      mipChain_(mipChain),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

size_t Texture2D::index(int x, int y) const {
    const int cx = wrapCoordinate(x, width_, wrapMode);
    const int cy = wrapCoordinate(y, height_, wrapMode);
    return static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    SetPixel32(x, y, color.ToColor32());
}

void Texture2D::SetPixel32(int x, int y, Color32 color) {
    pixels_[index(x, y)] = color;
    dirty_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
    return Color::FromColor32(GetPixel32(x, y));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    return pixels_[index(x, y)];
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight,
                          std::span<const Color> colors) {
    // The block has to lie wholly inside the texture, since wrapMode is not applied here. A block
    // of zero width or height with no colours is accepted.
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > width_ ||
        y + blockHeight > height_ ||
        colors.size() != static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight))
        return false;
    for (int row = 0; row < blockHeight; ++row) {
        for (int col = 0; col < blockWidth; ++col) {
            pixels_[static_cast<size_t>(y + row) * static_cast<size_t>(width_) +
                    static_cast<size_t>(x + col)] =
                colors[static_cast<size_t>(row) * static_cast<size_t>(blockWidth) +
                       static_cast<size_t>(col)]
                    .ToColor32();
        }
    }
    dirty_ = true;
    return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != pixels_.size()) return false;
    std::copy(colors.begin(), colors.end(), pixels_.begin());
    dirty_ = true;
    return true;
}

void Texture2D::Fill(Color32 color) {
    std::fill(pixels_.begin(), pixels_.end(), color);
    dirty_ = true;
}

std::span<const uint8_t> Texture2D::GetRawTextureData() const {
    // A view, not a copy: it shows later pixel writes and must not be used after Reinitialize
    // replaces the array.
    return {reinterpret_cast<const uint8_t*>(pixels_.data()), pixels_.size() * sizeof(Color32)};
}

void Texture2D::Reinitialize(int width, int height, std::vector<Color32> pixels) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    // Makes the array fit the new size whatever was passed in: extra pixels are cut off and absent
    // ones get the default Color32.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    dirty_ = true;
}

}  // namespace engine
