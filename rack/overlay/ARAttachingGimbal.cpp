/*
 * Pulls the panel toward this object in Update, using the spawner that Start looked up and doing
 * nothing until that spawner has a panel.
 */
#include "rack/overlay/ARAttachingGimbal.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/overlay/DeviceUIGenerateController.hpp"

namespace Halvorn::VazizuvIR {

void ARAttachingGimbal::Start() {
    _deviceUIGenerateManager = gameObject().GetComponent<DeviceUIGenerateController>();
}

void ARAttachingGimbal::Update() {
    const DeviceUIGenerateController* controller = _deviceUIGenerateManager.get();
    if (!controller || !controller->HasDoneSetup()) return;
    engine::Transform* panel = controller->DeviceUICanvasTrans();
    if (!panel) return;
    // With a step of 0.2 and a pattern at rest 0.5 units away, the panel moves 0.2, 0.2 and then
    // 0.1.
    panel->SetPosition(
        engine::Vector3::MoveTowards(panel->position(), transform().position(), positionLerpValue));
}

}  // namespace Halvorn::VazizuvIR
