/*
 * Every write to the value goes through apply, which clamps it, compares it with the stored one
 * and raises the event if asked.
 */
#include "engine/Slider.hpp"

#include "engine/Mathf.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clamp(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // std::clamp would pass NaN through, so it becomes the lower bound here.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::apply(float v, bool notify) {
    v = clamp(v);
    // The comparison uses the clamped value: with bounds 0 and 1 and the value at 1, setting 5
    // raises nothing.
    if (v == value_) return;
    value_ = v;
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
    // Works with reversed bounds too: minValue 10, maxValue 0 and t 0.25 give 7.5.
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

}  // namespace engine
