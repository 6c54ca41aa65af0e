#include "rack/overlay/DeviceUICollider.hpp"

#include "common/Global.hpp"
#include "engine/Camera.hpp"
#include "engine/Collider.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/RaycastHit.hpp"
#include "engine/Screen.hpp"
#include "engine/Time.hpp"
#include "engine/Vector3.hpp"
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
    if (camera && _collider) {
        const engine::Vector3 centre{static_cast<float>(engine::Screen::width()) * 0.5f,
                                     static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f};
        engine::RaycastHit raycastHit;
        hit = _collider->Raycast(camera->ScreenPointToRay(centre), raycastHit, MaxRayDistance);
    }
    if (hit)
        accumulatedTime += engine::Time::deltaTime();
    else
        accumulatedTime = 0.0f;
}

}  // namespace Halvorn::VazizuvIR
