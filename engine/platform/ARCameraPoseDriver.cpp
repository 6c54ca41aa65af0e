/*
 * Copies tracked camera poses into the object's local position and rotation while enabled, so a
 * parent transform still offsets the camera.
 */
#include "engine/platform/ARCameraPoseDriver.hpp"

#include "engine/core/Transform.hpp"
#include "engine/platform/WorldTracking.hpp"

namespace Halvorn::engine {

void ARCameraPoseDriver::OnEnable() {
    WorldTracking::CameraPoseUpdated().Subscribe(this, &ARCameraPoseDriver::applyPose);
    // Subscribing alone would leave the old pose in place until the next update.
    applyPose(WorldTracking::Instance().cameraPose());
}

void ARCameraPoseDriver::OnDisable() {
    WorldTracking::CameraPoseUpdated().Unsubscribe(this, &ARCameraPoseDriver::applyPose);
}

void ARCameraPoseDriver::applyPose(Pose pose) {
    transform().SetLocalPosition(pose.position);
    transform().SetLocalRotation(pose.rotation);
}

}  // namespace Halvorn::engine
