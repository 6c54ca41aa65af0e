/*
 * Keeps the fill amount within 0 to 1 and fits the rectangle to the sprite's size.
 */
#include "engine/Image.hpp"

#include "engine/RectTransform.hpp"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN fails both comparisons below and would otherwise pass through the clamp unchanged.
    if (std::isnan(amount)) amount = 0.0f;
    fillAmount_ = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    const Rect r = sprite->rect();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({r.width, r.height});
}

}  // namespace engine
