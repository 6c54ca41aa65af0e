#pragma once
// Drags a pattern's device panel after the tracked pattern: every frame, once the spawner on the
// same object has its panel, the panel moves at most positionLerpValue world units (per frame, not
// per second) along the straight line toward this object, landing exactly on it when closer. The
// panel's rotation is left alone.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace Halvorn::VazizuvIR {

class DeviceUIGenerateController;

class ARAttachingGimbal : public engine::Component {
  public:
    // Largest step per frame, in world units.
    float positionLerpValue = 0.2f;
    // The spawner on the same object; taken at start.
    engine::Ref<DeviceUIGenerateController> _deviceUIGenerateManager;

    void Start() override;
    void Update() override;
};

}  // namespace Halvorn::VazizuvIR
