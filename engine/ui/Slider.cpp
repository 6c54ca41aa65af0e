/*
 * Holds a number within two bounds and shows it by moving the anchors of a fill and a handle. Both
 * setters run through apply, which limits the value, stops if it is unchanged, and otherwise
 * stores it, redraws and only then raises the event.
 */
#include "engine/ui/Slider.hpp"

#include "engine/core/Mathf.hpp"
#include "engine/core/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

float Slider::clamp(float v) const {
    // The bounds may be given in either order; std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp and, never equal to itself, defeat the unchanged test in
    // apply.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::apply(float v, bool notify) {
    v = clamp(v);
    if (v == value_) return;
    value_ = v;
    // Listeners run after this, so they find the new value stored and already shown.
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float value) {
    apply(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    apply(value, false);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed =
        direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // At t 0.25 a reversed fill spans 0.75 to 1, a normal one 0 to 0.25.
        lo[axis] = reversed ? 1.0f - t : 0.0f;
        hi[axis] = reversed ? 1.0f : t;
        if (fill->anchorMin() != lo) fill->SetAnchorMin(lo);
        if (fill->anchorMax() != hi) fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        if (handle->anchorMin() != lo) handle->SetAnchorMin(lo);
        if (handle->anchorMax() != hi) handle->SetAnchorMax(hi);
    }
}

}  // namespace Halvorn::engine
