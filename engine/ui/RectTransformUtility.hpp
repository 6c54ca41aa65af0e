#pragma once
// Where UI rectangles of screen-space canvases sit on the screen, and back.
//
// The placement is RectPlacement's (the layout from the outermost canvas down, each rectangle's
// rotation and scale about its pivot, the canvas's scale factor turning canvas units into
// pixels); these helpers answer for screen-space canvases only. Screen points are pixels with the
// origin at the lower left; a local point is relative to the rectangle's pivot, like
// RectTransform::rect().

#include "engine/core/Rect.hpp"
#include "engine/core/Vector2.hpp"

namespace Halvorn::engine {

class Camera;
class RectTransform;

class RectTransformUtility {
  public:
    // The screen point of a point given in the rectangle's local coordinates; (0, 0) under a
    // world-space canvas.
    static Vector2 LocalToScreenPoint(const RectTransform& rect, Vector2 localPoint);
    // The rectangle on the screen, in pixels; empty under a world-space canvas.
    static Rect PixelRect(const RectTransform& rect);

    // The screen point in the rectangle's local coordinates. The camera is that of the canvas
    // (null for an overlay canvas); screen-space canvases are placed alike, so it is not needed
    // here. False, and localPoint untouched, when the rectangle lies in a world-space canvas or
    // a scale on the way is zero.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // Whether the screen point lies in the rectangle (edges included); false under a world-space
    // canvas.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace Halvorn::engine
