/*
 * Runs placement as two routines that hand over to each other: one waits for a steady raycast hit,
 * the other tests the proxy anchored there. On a handover the running routine starts the next and
 * returns, so a failed check leads to a new search with its count back at zero. Both work in
 * end-of-frame steps and read the screen point anew each time. A confirmed placement moves the app
 * to Experience and starts no further routine.
 */
#include "ap/PlacementController.hpp"

#include "ap/AP_Detector.hpp"
#include "ap/Anchorer.hpp"
#include "ap/AppManager.hpp"
#include "ap/ProgressLoader.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/Collider.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/RaycastHit.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector2.hpp"

namespace Halvorn::AP_RF_AR {

PlacementController::PlacementController()
    : ScreenMidPoint(static_cast<float>(engine::Screen::width() / 2),
                     static_cast<float>(engine::Screen::height() / 2), 0.0f) {}

engine::Vector3 PlacementController::LastDetectedAPScreenMidPoint() const {
    if (const AP_Detector* detector = AP_Detector::Instance()) {
        const engine::Vector2 p = detector->LastDetectedScreenSpacePosition();
        return {p.x, p.y, 0.0f};
    }
    return engine::Vector3::zero();
}

engine::Vector3 PlacementController::ScreenPointToUse() const {
    const AppManager* app = AppManager::Instance();
    return app != nullptr && app->UseScreenMidPoint() ? ScreenMidPoint
                                                      : LastDetectedAPScreenMidPoint();
}

engine::Camera* PlacementController::camera() {
    // Looked up again while the reference is empty, so a camera that appears after Start is still
    // found.
    if (!_camera) _camera = engine::Camera::main();
    return _camera.get();
}

engine::Raycasts& PlacementController::raycasts() const {
    // Without an installed backend taken in Start, the shared instance answers the raycasts.
    return _raycastManager ? *_raycastManager : engine::Raycasts::Instance();
}

void PlacementController::Start() {
    _camera = engine::Camera::main();
    if (!_camera) engine::Debug::LogWarning("PlacementController found no main camera");
    _raycastManager = engine::Raycasts::InstalledBackend();
    StartRoutine(TryFindValidPlacement());
}

engine::Pose PlacementController::candidatePose(const engine::Pose& hitPose,
                                                const engine::Camera& cam) const {
    const engine::Vector3 cameraForward = cam.transform().forward();
    // For unit axes this is the cosine of the angle between them: 60 degrees gives 0.5 and keeps
    // the hit's rotation, 80 degrees gives about 0.17 and replaces it.
    const float d = engine::Vector3::Dot(hitPose.forward(), cameraForward);
    if (d >= MinForwardDot) {
        engine::Debug::Log("Using hit pose");
        return hitPose;
    }
    engine::Debug::LogFormat(
        "Too big of a diff {0} between hit pose and camera. Overriding rotation", d);
    return {hitPose.position,
            engine::Quaternion::LookRotation(cameraForward, engine::Vector3::up())};
}

engine::Routine PlacementController::TryFindValidPlacement() {
    int framesInRow = 0;
    for (;;) {
        const engine::Vector3 point = ScreenPointToUse();
        if (!raycasts().Raycast(engine::Vector2(point.x, point.y), hits_, SearchTypes)) {
            // One miss discards the whole run: four hits, a miss and four more hits place nothing.
            framesInRow = 0;
        } else if (++framesInRow >= RequiredFramesInRow) {
            // Without a camera there is nothing to compare with or to aim from: keep searching.
            if (const engine::Camera* cam = camera()) {
                // front() relies on a successful Raycast leaving at least one hit. The pose goes
                // over by value, so the check does not depend on hits_ afterwards.
                StartRoutine(CheckForProxy(candidatePose(hits_.front().pose, *cam)));
                co_return;
            }
        }
        // Also reached with enough hits but no camera. The count is kept then, so the next hit
        // with a camera starts the check at once.
        co_await WaitUntilEndOfFrame;
    }
}

engine::Routine PlacementController::CheckForProxy(engine::Pose pose) {
    engine::Debug::Log("Checking for proxy");
    // Has to be cleared before each co_return below, or checkingProxy() would go on reporting a
    // check that has ended.
    checkingProxy_ = true;
    float accumulatedTime = 0.0f;
    Anchorer* anchorer = Anchorer::Instance();
    if (anchorer == nullptr) {
        engine::Debug::LogError("Placement needs the Anchorer in the scene");
        checkingProxy_ = false;
        co_return;
    }
    const engine::Ref<engine::Collider> collider = anchorer->AddProxyAnchor(pose);
    if (!collider) {
        // Read before RemoveAnchor, because it tells the two failures apart: no anchor at all, or
        // an anchor whose proxy lacks a collider.
        const bool anchored = static_cast<bool>(anchorer->_anchor);
        anchorer->RemoveAnchor();
        checkingProxy_ = false;
        if (anchored) {
            // A proxy without a collider can never be confirmed: retrying would loop for ever.
            engine::Debug::LogError("The placement proxy has no collider - placement stopped");
            co_return;
        }
        // The platform refused the anchor (logged by the Anchorer): look for another pose.
        StartRoutine(TryFindValidPlacement());
        co_return;
    }

    for (;;) {
        // Waiting at the top of the loop means the continue below gives up the frame instead of
        // spinning.
        co_await WaitUntilEndOfFrame;

        engine::RaycastHit hit;
        engine::Camera* cam = camera();
        // The collider reference is tested on each pass because the proxy may go away during the
        // wait; that counts as a miss.
        const bool hitProxy = cam != nullptr && collider &&
                              collider->Raycast(cam->ScreenPointToRay(ScreenPointToUse()), hit);
        if (!hitProxy) {
            // Fetched again rather than reusing the pointer from before the wait, which could be
            // stale by now.
            if (Anchorer* a = Anchorer::Instance()) a->RemoveAnchor();
            checkingProxy_ = false;
            StartRoutine(TryFindValidPlacement());
            engine::Debug::Log("Lost proxy - Retrying placement...");
            co_return;
        }
        if (hit.distance <= ProxyMinDistance) continue;

        accumulatedTime += engine::Time::deltaTime();
        // Half the accumulated seconds maps the required two seconds to 0..1: after one second of
        // hits t is 0.5 and the bar stands at 0.75.
        if (ProgressLoader* progress = ProgressLoader::Instance())
            progress->UpdatePlacementProgress(accumulatedTime * 0.5f);
        if (accumulatedTime > RequiredProxyAccumulatedTime) {
            // The anchor is not removed on this path, since the content hangs under the same
            // anchor the proxy was tested on.
            if (Anchorer* a = Anchorer::Instance()) a->AddExperienceAnchor();
            checkingProxy_ = false;
            if (AppManager* app = AppManager::Instance())
                app->SetCurrentAppState(AppManager::State::Experience);
            engine::Debug::Log("Placement successful");
            // The detector goes last: its position may supply the aiming ray up to the confirming
            // frame.
            if (AP_Detector* detector = AP_Detector::Instance()) detector->Dispose();
            co_return;
        }
    }
}

}  // namespace Halvorn::AP_RF_AR
