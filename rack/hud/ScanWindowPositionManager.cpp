/*
 * Finds the outline's pivot in screen pixels by asking where the screen's origin lies in the
 * outline's own space and reversing that vector.
 */
#include "rack/hud/ScanWindowPositionManager.hpp"

#include "engine/core/RectTransform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "rack/data/AppManagerBase.hpp"

namespace Halvorn::VazizuvIR {

engine::Vector2 ScanWindowPositionManager::getScanWindowPos() const {
    const engine::RectTransform* outline = scanWindowOutlineTrans.get();
    const engine::Canvas* canvas = nestingCanvas.get();
    if (!outline || !canvas) return AppManagerBase::MidScreenPoint();
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *outline, engine::Vector2(0.0f, 0.0f), nullptr, local))
        return AppManagerBase::MidScreenPoint();
    // Canvas units times the scale factor give pixels: for an unscaled, unrotated outline at
    // factor 2, a pivot at pixel (300, 800) sees the origin at (-150, -400), which turns back into
    // (300, 800).
    const float s = canvas->scaleFactor();
    return engine::Vector2(-local.x * s, -local.y * s);
}

}  // namespace Halvorn::VazizuvIR
