/*
 * Turns frame-to-frame changes of the camera's world pose into a running still time and raises an
 * event while that time is long enough. Start finds the camera and connects to the app manager,
 * and initiated gates the work in LateUpdate. OnDestroy takes the state subscription back if Start
 * made one.
 */
#include "ap/MovementChecker.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::AP_RF_AR {

float MovementChecker::AngleBetween(engine::Quaternion a, engine::Quaternion b) {
    // The absolute value makes q and -q, which are the same rotation, compare as equal. The cap at
    // 1 keeps rounding from pushing acos out of its domain.
    const float c = std::min(std::fabs(engine::Quaternion::Dot(a, b)), 1.0f);
    if (c > 0.999999f) return 0.0f;
    // For unit quaternions the dot product is the cosine of half the angle: 0.5 gives 2 * 60 = 120
    // degrees.
    return 2.0f * std::acos(c) * 57.29578f;
}

void MovementChecker::Start() {
    _arCamera = gameObject().GetComponentInChildren<engine::Camera>(true);
    if (_arCamera == nullptr)
        engine::Debug::LogWarning("MovementChecker found no camera on its object or its children");
    if (AppManager* app = AppManager::Instance()) {
        app->OnStateChanged.Subscribe(this, &MovementChecker::OnAppStateChanged);
        subscribed_ = true;
        app->ConnectStillnessWatcher(*this, OnUserStandingStill, initiated);
    }
}

void MovementChecker::OnAppStateChanged(AppManager::State newState) {
    if (newState == AppManager::State::Experience) SetEnabled(false);
}

void MovementChecker::LateUpdate() {
    if (!initiated || _arCamera == nullptr) return;
    const engine::Transform& camera = _arCamera->transform();
    const engine::Vector3 position = camera.position();
    const engine::Quaternion rotation = camera.rotation();

    const float d = engine::Vector3::Distance(lastPose.position, position);
    const float a = AngleBetween(lastPose.rotation, rotation);
    if (d < PositionTreshold && a < AngleTreshold) {
        timeWithinTreshold += engine::Time::deltaTime();
        if (timeWithinTreshold >= TimeTreshold) OnUserStandingStill.Raise();
    } else {
        timeWithinTreshold = 0.0f;
    }
    // Stored on moving frames too, so the limits apply per frame: a slow drift that stays under
    // both still counts as still.
    lastPose = engine::Pose(position, rotation);
}

void MovementChecker::OnDestroy() {
    Singleton::OnDestroy();
    if (AppManager* app = AppManager::Instance(); app && subscribed_)
        app->OnStateChanged.Unsubscribe(this, &MovementChecker::OnAppStateChanged);
    subscribed_ = false;
}

}  // namespace Halvorn::AP_RF_AR
