#include "rack/spatial/TransformExtensions.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace Halvorn::VazizuvIR {

void TransformExtensions::UpdatePose(Halvorn::engine::Transform& transform,
                                     const Halvorn::engine::Pose& pose) {
    UpdatePose(transform, pose.position, pose.rotation);
}

void TransformExtensions::UpdatePose(Halvorn::engine::Transform& transform,
                                     Halvorn::engine::Vector3 targetPos,
                                     Halvorn::engine::Quaternion targetRot) {
    transform.SetPosition(targetPos);
    transform.SetRotation(targetRot);
}

void TransformExtensions::UpdatePoseSmooth(Halvorn::engine::Transform& transform,
                                           Halvorn::engine::Vector3 targetPos,
                                           Halvorn::engine::Quaternion targetRot,
                                           float smoothingPos, float smoothRot) {
    const float dt = Halvorn::engine::Time::deltaTime();
    const Halvorn::engine::Vector3 position =
        Halvorn::engine::Vector3::MoveTowards(transform.position(), targetPos, dt * smoothingPos);
    const Halvorn::engine::Quaternion rotation =
        Halvorn::engine::Quaternion::RotateTowards(transform.rotation(), targetRot, dt * smoothRot);
    transform.SetPosition(position);
    transform.SetRotation(rotation);
}

}  // namespace Halvorn::VazizuvIR
