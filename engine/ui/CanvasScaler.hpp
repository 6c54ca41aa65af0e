#pragma once
// Sets the scale factor of the canvas on its object: a constant factor, or one that follows the
// screen against a reference resolution (the UI is designed at that resolution and scaled so that
// its width, its height or a blend of the two in log space fits the screen). It applies the
// factor when enabled and in every late per-frame step.

#include "engine/core/Component.hpp"
#include "engine/core/Vector2.hpp"

#include <cstdint>

namespace Halvorn::engine {

class CanvasScaler : public Component {
  public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: the factor itself.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the design resolution, and 0 (match width) .. 1 (match height).
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;

    // The factor for the current screen size (1 when the reference resolution is not positive).
    float computedScaleFactor() const;
    // Hands the factor to the canvas on this object, when there is one and the factor is positive.
    void Apply();

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

}  // namespace Halvorn::engine
