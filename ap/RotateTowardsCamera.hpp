#pragma once
// Turns its object about the vertical axis, every frame, so that it faces the main camera: its
// forward axis points at the camera's position moved to the object's own height.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {
class Camera;
}

namespace Halvorn::AP_RF_AR {

class RotateTowardsCamera : public engine::Component {
  public:
    // The main camera, looked up on first use (and again once it is gone); null when none.
    engine::Camera* Camera();
    // (camera x, own y, camera z).
    engine::Vector3 LookAtTarget();

    void Update() override;

  private:
    engine::Ref<engine::Camera> _camera;
};

}  // namespace Halvorn::AP_RF_AR
