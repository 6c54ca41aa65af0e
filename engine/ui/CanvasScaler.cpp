/*
 * Derives a scale factor from the settings and the screen, and passes it to the canvas when it is
 * usable and differs from the current one.
 */
#include "engine/ui/CanvasScaler.hpp"

#include "engine/core/Mathf.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"

#include <cmath>

namespace Halvorn::engine {

float CanvasScaler::computedScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
    // The blend works on powers of two: a 1600x600 screen against 800x600 gives 1 and 0, so a
    // match of 0.5 yields 2^0.5, about 1.41.
    const float w = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    return std::exp2(Mathf::Lerp(w, h, matchWidthOrHeight));
}

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas) return;
    const float f = computedScaleFactor();
    // A screen of zero size gives no usable factor; the canvas keeps its last one.
    if (!std::isfinite(f) || f <= 0.0f || f == canvas->scaleFactor()) return;
    canvas->SetScaleFactor(f);
}

}  // namespace Halvorn::engine
