#pragma once
// Put on the AR camera's object: its local pose follows world tracking's camera pose. It takes the
// pose when enabled and on every CameraPoseUpdated, which backends raise before the frame's hooks
// run, so every Update of the frame sees the camera where the frame's image was taken.

#include "engine/core/Component.hpp"
#include "engine/core/Pose.hpp"

namespace Halvorn::engine {

class ARCameraPoseDriver : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void applyPose(Pose pose);
};

}  // namespace Halvorn::engine
