/*
 * Stores sorted colour and alpha keys and blends them at a requested time. SetKeys establishes the
 * clamped, ordered lists that sample relies on, and Evaluate samples each list separately before
 * joining the results.
 */
#include "engine/ui/Gradient.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

namespace {

float clamp01(float v) {
    // std::clamp would let NaN through, and NaN key times would break the ordering the sort needs.
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

// Interpolates the keys' values (got through value(key)) at time t.
template <typename Key, typename Value, typename Get>
Value sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value none, Get value) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return value(keys.front());
    if (t >= keys.back().time) return value(keys.back());
    // The time now lies strictly between the first and last key, so the scan stops inside the
    // list.
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (mode == Gradient::Mode::Fixed || b.time == a.time) return value(b);
    // Between keys at 0.2 and 0.6, time 0.3 gives s = 0.25: three quarters of the earlier value
    // and one quarter of the later.
    const float s = (t - a.time) / (b.time - a.time);
    return value(a) * (1.0f - s) + value(b) * s;
}

struct Rgb {
    float r, g, b;
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
};

}  // namespace

Gradient::Gradient() {
    SetKeys({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    for (auto& k : colorKeys) k.time = clamp01(k.time);
    for (auto& k : alphaKeys) k.time = clamp01(k.time);
    // A stable sort keeps keys of equal time in the order given, so two of them form a hard step
    // from the first value to the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    const float t = clamp01(time);
    const Rgb rgb = sample(colorKeys_, t, mode, Rgb{1, 1, 1}, [](const GradientColorKey& k) {
        return Rgb{k.color.r, k.color.g, k.color.b};
    });
    const float a =
        sample(alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace Halvorn::engine
