#pragma once
// A GPU render target, held here as an RGBA8 pixel buffer (rows from the bottom, like textures).
//
// The buffer exists between Create and Release. Create fills it with the initial colour; a real GPU
// leaves new targets undefined, so callers that care set the colour they need (transparent black
// unless told otherwise). Drawing into the target goes through Graphics (Blit, CopyTexture,
// ReadPixels).

#include "engine/core/Color32.hpp"

#include <span>
#include <string>
#include <vector>

namespace Halvorn::engine {

class RenderTexture {
  public:
    // Sizes below 1 become 1. Nothing is allocated until Create (or the first draw).
    RenderTexture(int width, int height, Color32 initialColor = Color32{0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Color32 initialColor() const { return initialColor_; }

    std::string name;

    // Allocates the buffer filled with the initial colour; true when it exists afterwards (also
    // when it already existed, in which case its content stays).
    bool Create();
    bool IsCreated() const { return created_; }
    // Frees the buffer; the next Create starts again from the initial colour.
    void Release();

    // Empty while not created. Rows from the bottom, width() pixels each.
    std::span<const Color32> pixels() const { return pixels_; }
    std::span<Color32> pixels() { return pixels_; }
    // The pixel at column x, row y (from the bottom); the initial colour while not created or out
    // of range.
    Color32 GetPixel32(int x, int y) const;

  private:
    int width_;
    int height_;
    Color32 initialColor_;
    bool created_ = false;
    std::vector<Color32> pixels_;
};

}  // namespace Halvorn::engine
