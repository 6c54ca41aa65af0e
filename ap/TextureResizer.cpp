/*
 * Cuts an image to the target's shape and scales it, by computing a source rectangle and blitting
 * that part into a render target. The resizer owns the target, so the reference Resize returns
 * holds only until a call with another size or Dispose.
 */
#include "ap/TextureResizer.hpp"

#include "engine/core/Graphics.hpp"

namespace Halvorn::AP_RF_AR {

engine::Rect TextureResizer::SourceRect(int sourceWidth, int sourceHeight, int targetWidth,
                                        int targetHeight, AspectMode mode) {
    // Without positive sizes there is no aspect to compare, so the whole source is used.
    if (mode == AspectMode::Stretch || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 ||
        targetHeight <= 0)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const double sourceAspect = static_cast<double>(sourceWidth) / sourceHeight;
    const double targetAspect = static_cast<double>(targetWidth) / targetHeight;
    // A 1920 x 1080 source for a 300 x 300 target gives part = 1 / 1.7778 = 0.5625 and x =
    // 0.21875.
    if (sourceAspect > targetAspect) {
        const double part = targetAspect / sourceAspect;
        return {static_cast<float>((1.0 - part) * 0.5), 0.0f, static_cast<float>(part), 1.0f};
    }
    // Equal aspects also end up here, with part 1 and offset 0: the whole source.
    const double part = sourceAspect / targetAspect;
    return {0.0f, static_cast<float>((1.0 - part) * 0.5), 1.0f, static_cast<float>(part)};
}

const engine::RenderTexture& TextureResizer::Resize(const engine::Texture2D& source,
                                                    const ResizeOptions& options) {
    if (!target_ || target_->width() != options.width || target_->height() != options.height) {
        if (target_) target_->Release();
        target_ = std::make_unique<engine::RenderTexture>(options.width, options.height);
    }
    const engine::Rect part = SourceRect(source.width(), source.height(), target_->width(),
                                         target_->height(), options.aspectMode);
    engine::Graphics::Blit(source, *target_, engine::Vector2(part.width, part.height),
                           engine::Vector2(part.x, part.y));
    return *target_;
}

void TextureResizer::Dispose() {
    if (target_) target_->Release();
    target_.reset();
}

}  // namespace Halvorn::AP_RF_AR
