/*
 * Each helper builds a fresh RectPlacement for its call, turns away world-space canvases and
 * passes the question on. Nothing is kept between calls, so results follow the current layout, at
 * the cost of a walk up the hierarchy each time.
 */
#include "engine/ui/RectTransformUtility.hpp"

#include "engine/core/RectTransform.hpp"
#include "engine/ui/RectPlacement.hpp"

namespace Halvorn::engine {

Vector2 RectTransformUtility::LocalToScreenPoint(const RectTransform& rect, Vector2 localPoint) {
    const RectPlacement p = RectPlacement::Of(rect);
    Vector3 s;
    // The fallback (0, 0) is also a real screen point, so a caller cannot tell the two apart from
    // the result.
    if (p.worldSpace() || !p.LocalToScreenPoint(localPoint, s)) return {};
    return {s.x, s.y};
}

Rect RectTransformUtility::PixelRect(const RectTransform& rect) {
    const RectPlacement p = RectPlacement::Of(rect);
    if (p.worldSpace()) return {};
    return p.ScreenBounds();
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* /*camera*/,
                                                              Vector2& localPoint) {
    const RectPlacement p = RectPlacement::Of(rect);
    if (p.worldSpace()) return false;
    // ScreenToLocalPoint writes its output only on success, which is what keeps localPoint
    // untouched on failure.
    return p.ScreenToLocalPoint(screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera*) {
    const RectPlacement p = RectPlacement::Of(rect);
    return !p.worldSpace() && p.Contains(screenPoint);
}

}  // namespace Halvorn::engine
