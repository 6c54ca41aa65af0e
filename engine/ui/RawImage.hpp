#pragma once
// A UI view of a whole texture or render target (no sprite), for camera feeds and video. uvRect
// picks the part of the texture shown, in texture coordinates (0..1 from the lower left).

#include "engine/core/Rect.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/ui/Graphic.hpp"

#include <memory>

namespace Halvorn::engine {

class RawImage : public Graphic {
  public:
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    // Shows a CPU texture or a render target; setting one replaces the other. Null shows nothing
    // but the colour.
    void SetTexture(std::shared_ptr<Texture2D> texture);
    void SetTexture(std::shared_ptr<RenderTexture> texture);
    void ClearTexture();

    // At most one of the two is set.
    const std::shared_ptr<Texture2D>& texture2D() const { return texture2D_; }
    const std::shared_ptr<RenderTexture>& renderTexture() const { return renderTexture_; }
    bool hasTexture() const { return texture2D_ || renderTexture_; }
    // The size of what is shown in pixels; 0 x 0 without a texture.
    int textureWidth() const;
    int textureHeight() const;

    // Sizes the rect transform to the texture's pixels times the uvRect's size, its anchors drawn
    // together at the lower-left anchor (nothing without a texture or a rect transform).
    void SetNativeSize();

  private:
    std::shared_ptr<Texture2D> texture2D_;
    std::shared_ptr<RenderTexture> renderTexture_;
};

}  // namespace Halvorn::engine
