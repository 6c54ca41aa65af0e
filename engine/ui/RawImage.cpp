/*
 * Each setter empties the other kind's slot before filling its own, so the size getters can test
 * the slots in turn and SetNativeSize need not know which kind is shown.
 */
#include "engine/ui/RawImage.hpp"

#include "engine/core/RectTransform.hpp"

namespace Halvorn::engine {

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    renderTexture_.reset();
    texture2D_ = std::move(texture);
}

void RawImage::SetTexture(std::shared_ptr<RenderTexture> texture) {
    texture2D_.reset();
    renderTexture_ = std::move(texture);
}

void RawImage::ClearTexture() {
    texture2D_.reset();
    renderTexture_.reset();
}

int RawImage::textureWidth() const {
    if (texture2D_) return texture2D_->width();
    if (renderTexture_) return renderTexture_->width();
    return 0;
}

int RawImage::textureHeight() const {
    if (texture2D_) return texture2D_->height();
    if (renderTexture_) return renderTexture_->height();
    return 0;
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!hasTexture() || !rt) return;
    // With both anchors on one point the size delta is the whole size: a 200 x 100 texture under a
    // uvRect 0.5 wide and 1 high gives 100 x 100.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({static_cast<float>(textureWidth()) * uvRect.width,
                      static_cast<float>(textureHeight()) * uvRect.height});
}

}  // namespace Halvorn::engine
