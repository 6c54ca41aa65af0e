/*
 * Start launches an endless routine that makes one aim test per frame and keeps the result in
 * accumulatedTime, from which HasFocusedScanpointOnDevice answers. The count is a plain sum of
 * frame times, so it depends on one test per frame.
 */
#include "rack/overlay/DeviceUICollider.hpp"

#include "common/Global.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/Collider.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/RaycastHit.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/AppManagerBase.hpp"

namespace Halvorn::VazizuvIR {

void DeviceUICollider::Start() {
    _collider = gameObject().GetComponent<engine::Collider>();
    StartRoutine(RayRoutine());
}

void DeviceUICollider::Dispose() {
    engine::Object::Destroy(&gameObject());
}

engine::Routine DeviceUICollider::RayRoutine() {
    for (;;) {
        co_await Global::WaitForEndOfFrame;
        castAimRay();
    }
}

void DeviceUICollider::castAimRay() {
    const engine::Camera* camera = AppManagerBase::Camera();
    bool hit = false;
    // Without a camera or a collider the frame counts as a miss and clears the time.
    if (camera && _collider) {
        const engine::Vector3 centre{static_cast<float>(engine::Screen::width()) * 0.5f,
                                     static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f};
        engine::RaycastHit raycastHit;
        hit = _collider->Raycast(camera->ScreenPointToRay(centre), raycastHit, MaxRayDistance);
    }
    // At 0.03 s per frame, three hits give 0.09 and are not yet focus; the fourth gives 0.12 and
    // passes the 0.1 limit.
    if (hit)
        accumulatedTime += engine::Time::deltaTime();
    else
        accumulatedTime = 0.0f;
}

}  // namespace Halvorn::VazizuvIR
