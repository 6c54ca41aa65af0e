/*
 * Rebuilds the object's world rotation on each update from a cached camera reference.
 */
#include "ap/RotateTowardsCamera.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Transform.hpp"

namespace Halvorn::AP_RF_AR {

engine::Camera* RotateTowardsCamera::Camera() {
    if (!_camera) _camera = engine::Camera::main();
    return _camera.get();
}

engine::Vector3 RotateTowardsCamera::LookAtTarget() {
    const engine::Vector3 own = transform().position();
    engine::Camera* camera = Camera();
    // Returning the own position makes the direction to the target zero, which means no turn.
    if (camera == nullptr) return own;
    const engine::Vector3 c = camera->transform().position();
    return {c.x, own.y, c.z};
}

void RotateTowardsCamera::Update() {
    if (Camera() == nullptr) return;
    // Both points share the same y, so the direction is horizontal and the object does not tilt.
    const engine::Vector3 toTarget = LookAtTarget() - transform().position();
    // Straight above or below the object there is no direction to turn to.
    if (toTarget.sqrMagnitude() < 1e-10f) return;
    transform().SetRotation(engine::Quaternion::LookRotation(toTarget, engine::Vector3::up()));
}

}  // namespace Halvorn::AP_RF_AR
