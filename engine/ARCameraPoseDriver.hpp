#pragma once
// Put on the AR camera's object: its local pose follows world tracking's camera pose. It takes the
// pose when enabled and on every CameraPoseUpdated, which backends raise before the frame's hooks
// run, so every Update of the frame sees the camera where the frame's image was taken.

#include "engine/Component.hpp"
#include "engine/Pose.hpp"

namespace engine {

class ARCameraPoseDriver : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void applyPose(Pose pose);
};

}  // namespace engine
