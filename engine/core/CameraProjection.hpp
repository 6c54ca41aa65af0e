#pragma once
// The projection of a perspective camera as a plain value: field of view, clip planes, the size
// of the picture in pixels and the camera's world pose.
//
// Camera space is the camera's own frame: left-handed, +X right, +Y up, looking along +Z.
// Screen points are pixels with the origin at the lower left; viewport points run 0..1 over the
// picture, (0.5, 0.5) being its centre. In every projected point z is the distance in front of
// the camera along its forward axis (negative behind it).

#include "engine/core/Matrix4x4.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

class CameraProjection {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int pixelWidth = 1920;
    int pixelHeight = 1080;
    Pose pose = Pose::identity();

    // Width over height.
    float aspect() const;

    // Matrix4x4::Perspective of the fields above.
    Matrix4x4 projectionMatrix() const;
    // World to camera space (the inverse of the camera's pose, no scale).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    // A point in the camera's plane (z = 0) projects to infinity, or NaN at the camera itself.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // x, y in viewport units or pixels, z the distance in front of the camera. z = 0 gives the
    // camera's own position.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // The ray through a point of the picture (z ignored): it starts on the near clip plane and
    // runs away from the camera through that point.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

  private:
    float tanHalfFov() const;
    // The camera-space point at depth 1 seen at the viewport point.
    Vector3 cameraDirection(Vector3 viewport) const;
};

}  // namespace Halvorn::engine
