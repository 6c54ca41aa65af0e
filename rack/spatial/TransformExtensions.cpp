/*
 * Writes a position and rotation to a transform, either at once or as one frame's step towards a
 * target. The smooth variant keeps no state of its own: it starts from the transform's current
 * values, so it has to be called every frame until the target is reached.
 */
#include "rack/spatial/TransformExtensions.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace Halvorn::VazizuvIR {

void TransformExtensions::UpdatePose(engine::Transform& transform, const engine::Pose& pose) {
    UpdatePose(transform, pose.position, pose.rotation);
}

void TransformExtensions::UpdatePose(engine::Transform& transform, engine::Vector3 targetPos,
                                     engine::Quaternion targetRot) {
    transform.SetPosition(targetPos);
    transform.SetRotation(targetRot);
}

void TransformExtensions::UpdatePoseSmooth(engine::Transform& transform, engine::Vector3 targetPos,
                                           engine::Quaternion targetRot, float smoothingPos,
                                           float smoothRot) {
    const float dt = engine::Time::deltaTime();
    // The step is speed times frame time: with smoothingPos 2 and a 0.02 s frame, at most 0.04.
    const engine::Vector3 position =
        engine::Vector3::MoveTowards(transform.position(), targetPos, dt * smoothingPos);
    const engine::Quaternion rotation =
        engine::Quaternion::RotateTowards(transform.rotation(), targetRot, dt * smoothRot);
    transform.SetPosition(position);
    transform.SetRotation(rotation);
}

}  // namespace Halvorn::VazizuvIR
