#pragma once
// Where UI rectangles are on the screen, for drawing and for pointer hits alike.
//
// A rectangle's local coordinates are relative to its pivot, y up (RectTransform::rect()). Inside
// a canvas each rectangle is placed by its layout (anchors, pivot, anchored position) in its
// parent's rectangle, then rotated about its pivot (the part of its local rotation in the
// rectangle's plane) and scaled by its local x and y scale.
//
// Screen-space canvases: the outermost rectangle sits in the screen (or its root size) at its
// layout position, and the canvas's scale factor turns canvas units into pixels. Screen points
// are pixels with the origin at the lower left.
//
// World-space canvases: the canvas's own transform places its rectangle plane (local z = 0) in
// the world, and its camera (worldCamera, else the main camera) puts that on the screen.

#include "engine/Affine2D.hpp"
#include "engine/Matrix4x4.hpp"
#include "engine/Rect.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Transform;

class UIGeometry {
  public:
    // The outermost canvas at or above the transform; null outside any canvas.
    static Canvas* RootCanvas(const Transform& at);
    // The camera that shows a world-space canvas: its worldCamera when set, else the main camera.
    static Camera* CanvasCamera(const Canvas& canvas);

    // From the rectangle's local coordinates to its rect parent's (identity without one).
    static Affine2D LocalToParent(const RectTransform& rect);
    // From the rectangle's local coordinates to those of `top`, a rect transform at or above it
    // (identity when they are the same, or when top is not above it: then up to the outermost
    // rect transform).
    static Affine2D LocalToAncestor(const RectTransform& rect, const RectTransform& top);

    // Local coordinates to screen pixels for a rectangle under a screen-space canvas (or under
    // no canvas, at scale 1). False under a world-space canvas.
    static bool LocalToScreen(const RectTransform& rect, Affine2D& out);
    // Local coordinates (z = 0) to the world for a rectangle under a world-space canvas. False
    // under a screen-space canvas or none.
    static bool LocalToWorld(const RectTransform& rect, Matrix4x4& out);

    // The screen point in the rectangle's local coordinates. Under a world-space canvas the
    // camera's ray through the point meets the rectangle's plane; distance is how far along the
    // ray (screen canvases: 0). False when there is no such point: a singular placement, no
    // camera, the plane parallel to the ray or behind the camera.
    static bool ScreenPointToLocal(const RectTransform& rect, Vector2 screenPoint, Vector2& local,
                                   float* distance = nullptr);
    // Whether the screen point falls in the rectangle (edges included).
    static bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                    float* distance = nullptr);
    // The box around the rectangle's corners in its canvas's screen pixels (screen-space canvases;
    // empty otherwise).
    static Rect ScreenRect(const RectTransform& rect);
};

}  // namespace engine
