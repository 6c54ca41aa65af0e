/*
 * Maps points between world, viewport and screen space using the pose, the field of view and the
 * picture size. Viewport space is the hub: screen variants only convert units and forward to it.
 * WorldToViewportPoint and cameraDirection are inverses and must change together.
 */
#include "engine/core/CameraProjection.hpp"

#include <cmath>

#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"

namespace Halvorn::engine {

float CameraProjection::aspect() const {
    // Cast before dividing, since integer division would turn 1920 by 1080 into 1.
    return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
}

float CameraProjection::tanHalfFov() const {
    return std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
}

Matrix4x4 CameraProjection::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 CameraProjection::worldToCameraMatrix() const {
    // The translation applies first, moving the camera to the origin, and only then is its
    // rotation undone.
    return Matrix4x4::Rotate(Quaternion::Inverse(pose.rotation)) *
           Matrix4x4::Translate(-pose.position);
}

Matrix4x4 CameraProjection::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(pose.position, pose.rotation, Vector3::one());
}

Vector3 CameraProjection::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = Quaternion::Inverse(pose.rotation) * (world - pose.position);
    // Half the visible height at this depth. With a 90 degree field of view, camera-space (0, 5,
    // 10) gives 10, so viewport y is 0.75, or pixel 810 of 1080.
    const float halfHeight = c.z * tanHalfFov();
    return {0.5f + 0.5f * c.x / (halfHeight * aspect()), 0.5f + 0.5f * c.y / halfHeight, c.z};
}

Vector3 CameraProjection::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 CameraProjection::cameraDirection(Vector3 viewport) const {
    const float t = tanHalfFov();
    // Undoes that mapping at depth 1: y 0.75 becomes 0.5, which a depth of 10 scales back to 5.
    return {(2.0f * viewport.x - 1.0f) * t * aspect(), (2.0f * viewport.y - 1.0f) * t, 1.0f};
}

Vector3 CameraProjection::ViewportToWorldPoint(Vector3 viewport) const {
    return pose.position + pose.rotation * (cameraDirection(viewport) * viewport.z);
}

Vector3 CameraProjection::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 CameraProjection::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth), screen.y / static_cast<float>(pixelHeight),
            screen.z};
}

Vector3 CameraProjection::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth),
            viewport.y * static_cast<float>(pixelHeight), viewport.z};
}

Ray CameraProjection::ViewportPointToRay(Vector3 viewport) const {
    const Vector3 direction = pose.rotation * cameraDirection(viewport);
    // The direction still has forward depth 1 here, so this multiple lands on the near plane even
    // off-centre; normalising it earlier would pull the origin short.
    return Ray(pose.position + direction * nearClipPlane, direction);
}

Ray CameraProjection::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Halvorn::engine
