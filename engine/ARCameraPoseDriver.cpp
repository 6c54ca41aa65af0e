/*
 * Copies the tracked camera pose to the local transform while enabled.
 */
#include "engine/ARCameraPoseDriver.hpp"

#include "engine/Transform.hpp"
#include "engine/WorldTracking.hpp"

namespace engine {

void ARCameraPoseDriver::OnEnable() {
    WorldTracking::CameraPoseUpdated().Subscribe(this, &ARCameraPoseDriver::applyPose);
    // Applies the current pose at once instead of waiting for the next update.
    applyPose(WorldTracking::Instance().cameraPose());
}

void ARCameraPoseDriver::OnDisable() {
    // Must name the same object and method as Subscribe, since handlers are matched by identity.
    WorldTracking::CameraPoseUpdated().Unsubscribe(this, &ARCameraPoseDriver::applyPose);
}

void ARCameraPoseDriver::applyPose(Pose pose) {
    transform().SetLocalPosition(pose.position);
    transform().SetLocalRotation(pose.rotation);
}

}  // namespace engine
