#pragma once
// Drawing into render targets and reading them back, done on the CPU.
//
// Blit samples like a GPU drawing a full-screen quad: destination pixel centres map to source
// texture coordinates u = offset.x + scale.x * (x + 0.5) / width (likewise v), sampled bilinearly
// with the source texture's wrap mode and 8-bit filter weights, as texture units do, each step
// rounded to the nearest byte. A blit between equal sizes with scale 1 and offset 0 copies the
// pixels exactly.

#include "engine/core/RenderTexture.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Vector2.hpp"

namespace Halvorn::engine {

class Graphics {
  public:
    // Draws the whole texture over the whole target, resampling to the target's size. Creates
    // the target when needed.
    static void Blit(const Texture2D& source, RenderTexture& dest);
    // Draws the part of the texture given in texture coordinates (0..1 from the bottom left):
    // the target's left edge samples u = offset.x, its right edge u = offset.x + scale.x.
    static void Blit(const Texture2D& source, RenderTexture& dest, Vector2 scale, Vector2 offset);

    // Copies the pixels unchanged; false (nothing copied) when the sizes differ.
    static bool CopyTexture(const Texture2D& source, RenderTexture& dest);

    // Reads the whole target back into the texture's CPU copy (upload it with Apply); false when
    // the sizes differ or the target holds no pixels.
    static bool ReadPixels(const RenderTexture& source, Texture2D& dest);
};

}  // namespace Halvorn::engine
