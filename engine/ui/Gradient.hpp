#pragma once
// A colour gradient over 0..1: colour keys (r, g, b at a time) and alpha keys (alpha at a time),
// each interpolated on its own. Before the first key of a kind the first key's value holds, after
// the last the last key's. A new gradient is opaque white throughout; a kind without keys reads
// white (colour) or 1 (alpha).

#include "engine/core/Color.hpp"

#include <span>
#include <vector>

namespace Halvorn::engine {

struct GradientColorKey {
    Color color;  // its alpha is not used
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
  public:
    enum class Mode { Blend, Fixed };

    Gradient();

    // Blend interpolates linearly between keys; Fixed takes the first key at or after the time.
    Mode mode = Mode::Blend;

    // Keys are sorted by time; times are clamped to 0..1.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    std::span<const GradientColorKey> colorKeys() const { return colorKeys_; }
    std::span<const GradientAlphaKey> alphaKeys() const { return alphaKeys_; }

    // time is clamped to 0..1.
    Color Evaluate(float time) const;

  private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace Halvorn::engine
