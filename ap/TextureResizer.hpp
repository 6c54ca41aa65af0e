#pragma once
// Draws an image into a render target of a given size: the resize step in front of a model.
//
// Aspect mode Fill keeps the target's aspect ratio: it takes the centre of the source, the full
// height and the middle part of the width when the source is relatively wider than the target,
// else the full width and the middle part of the height, and scales that part to the whole target
// with bilinear sampling (see Halvorn::engine::Graphics::Blit). Stretch draws the whole source. Row
// 0 is the bottom row, as in textures.

#include "engine/core/Rect.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/core/Texture2D.hpp"

#include <memory>

namespace Halvorn::AP_RF_AR {

enum class AspectMode { Stretch, Fill };

struct ResizeOptions {
    int width = 0;
    int height = 0;
    AspectMode aspectMode = AspectMode::Fill;
};

class TextureResizer {
  public:
    // The part of a sourceWidth x sourceHeight image drawn into a targetWidth x targetHeight
    // target, in texture coordinates (0..1 from the lower left).
    static engine::Rect SourceRect(int sourceWidth, int sourceHeight, int targetWidth,
                                   int targetHeight, AspectMode mode);

    // Draws source into the target (created at the options' size, reused while it stays).
    const engine::RenderTexture& Resize(const engine::Texture2D& source,
                                        const ResizeOptions& options);

    // The target of the last Resize; null before.
    const engine::RenderTexture* target() const { return target_.get(); }
    void Dispose();

  private:
    std::unique_ptr<engine::RenderTexture> target_;
};

}  // namespace Halvorn::AP_RF_AR
