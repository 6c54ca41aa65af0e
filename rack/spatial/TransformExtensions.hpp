#pragma once
// Pose writes on scene transforms used by the rack model.

#include "engine/core/Pose.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

class TransformExtensions {
  public:
    // World position and world rotation from the pose.
    static void UpdatePose(engine::Transform& transform, const engine::Pose& pose);
    // World position, then world rotation.
    static void UpdatePose(engine::Transform& transform, engine::Vector3 targetPos,
                           engine::Quaternion targetRot);
    // Moves towards targetPos by at most smoothingPos metres per second and turns towards
    // targetRot by at most smoothRot degrees per second (frame time step of this frame); a target
    // within reach is taken exactly.
    static void UpdatePoseSmooth(engine::Transform& transform, engine::Vector3 targetPos,
                                 engine::Quaternion targetRot, float smoothingPos, float smoothRot);
};

}  // namespace Halvorn::VazizuvIR
