#pragma once
// A perspective camera on a scene object. Its pose is its transform's world position and rotation
// (scale plays no part); the picture is the screen (Screen::width() x Screen::height() pixels).
// The projections are those of CameraProjection: screen points in pixels with the origin at the
// lower left, viewport points 0..1, z the distance in front of the camera.

#include "engine/core/CameraProjection.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Matrix4x4.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

class Camera : public Component {
  public:
    static constexpr const char* MainCameraTag = "MainCamera";

    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // The size of the picture: the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // The projection as a value, with the camera's current world pose and the screen's size.
    CameraProjection projection() const;
    Matrix4x4 projectionMatrix() const { return projection().projectionMatrix(); }
    Matrix4x4 worldToCameraMatrix() const { return projection().worldToCameraMatrix(); }
    Matrix4x4 cameraToWorldMatrix() const { return projection().cameraToWorldMatrix(); }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // z is the distance in front of the camera; z = 0 gives the camera's own position.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The ray through a point of the picture (z ignored), starting on the near clip plane.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // The scene's main camera: the first camera, in creation order, that is enabled, whose object
    // is active in the hierarchy and tagged "MainCamera"; null when there is none. Only the
    // cameras are looked at: every camera is listed from its creation to its destruction.
    static Camera* main();
};

}  // namespace Halvorn::engine
