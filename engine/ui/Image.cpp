/*
 * Bounds the fill amount and fits the rectangle to the sprite.
 */
#include "engine/ui/Image.hpp"

#include "engine/core/RectTransform.hpp"

#include <cmath>

namespace Halvorn::engine {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) amount = 0.0f;
    fillAmount_ = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    const Rect r = sprite->rect();
    // Size delta equals the actual size only while both anchors coincide, so they are joined
    // first.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({r.width, r.height});
}

}  // namespace Halvorn::engine
