#pragma once
// Where a rectangle of a canvas lands on the screen. Drawing and pointer hits both go through this
// one placement, so that what is drawn at a screen point is what a touch there reaches.
//
// Screen-space canvases: an affine map from the rectangle's local coordinates (relative to its
// pivot, like RectTransform::rect()) to screen pixels (origin at the lower left). The outermost
// rectangle fills its root size (the screen's by default) times the canvas's scale factor; each
// rectangle below it adds its layout position, its local rotation and its local scale. A rotation
// out of the screen's plane flattens onto the screen.
//
// World-space canvases: the rectangle's transforms place it in the world (local to world), and
// the canvas's camera (its worldCamera, else the main camera) sees it. A local point maps to the
// screen only when it lies in front of the camera; a screen point maps back along the camera's ray
// onto the rectangle's plane, only where that plane is in front of the camera.

#include "engine/core/CameraProjection.hpp"
#include "engine/core/Matrix4x4.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"

#include <optional>

namespace Halvorn::engine {

class Canvas;
class RectTransform;
class Transform;

class RectPlacement {
  public:
    static RectPlacement Of(const RectTransform& rect);

    // The outermost canvas at or above the rectangle; null outside any canvas (placed as a
    // screen-space rectangle of scale 1).
    const Canvas* rootCanvas() const { return canvas_; }
    bool worldSpace() const { return worldSpace_; }
    // Screen space: local point to screen pixels (z is 0). World space: local point to the world.
    const Matrix4x4& matrix() const { return matrix_; }
    // The camera a world-space rectangle is seen through; none when there is no camera.
    const std::optional<CameraProjection>& camera() const { return camera_; }
    // The rectangle in local coordinates (RectTransform::rect()).
    Rect localRect() const { return local_; }

    // The screen point of a local point; z is the distance in front of the camera (0 in screen
    // space). False for a world-space point that is not in front of its camera.
    bool LocalToScreenPoint(Vector2 local, Vector3& screen) const;
    // The local point under a screen point, with its distance in front of the camera (0 in screen
    // space). False when the map cannot be inverted (a scale of zero, a rectangle seen edge-on) or
    // the point lies behind the camera.
    bool ScreenToLocalPoint(Vector2 screen, Vector2& local, float* distance = nullptr) const;
    // Whether the screen point falls on the rectangle, edges included.
    bool Contains(Vector2 screen, float* distance = nullptr) const;
    // The smallest screen rectangle that holds the four corners; empty when a corner is not on the
    // screen side of the camera.
    Rect ScreenBounds() const;

  private:
    const Canvas* canvas_ = nullptr;
    bool worldSpace_ = false;
    Matrix4x4 matrix_ = Matrix4x4::identity();
    std::optional<CameraProjection> camera_;
    Rect local_;
};

}  // namespace Halvorn::engine
