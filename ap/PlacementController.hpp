#pragma once
// Finds and confirms the pose at which the access-point content is placed. It sits in the
// placement stage and starts when that stage is first shown.
//
// The search (TryFindValidPlacement) casts a ray from the screen point in use (the detected
// access point, or the screen centre once the user placed the anchor by hand) against planes of
// every kind and feature points, once per frame at the end of the frame. Hits in
// RequiredFramesInRow frames in a row give the candidate pose: the nearest hit's pose, or, when
// its forward axis is too far from the camera's (dot product below MinForwardDot), the hit's
// position looking along the camera's forward axis with world up.
//
// The proxy check (CheckForProxy) puts the proxy under a new anchor at the candidate and tests,
// every frame, the camera's ray through the same screen point against the proxy's collider:
// - a miss removes the anchor with the proxy and starts the search again;
// - a hit farther than ProxyMinDistance adds the frame's time (shown on the second half of the
//   progress bar); a closer hit neither adds nor loses;
// - more than RequiredProxyAccumulatedTime of hits confirms: the content goes under the anchor
//   next to the proxy, the state becomes Experience and the detector is destroyed.
// An anchor the platform refuses starts the search again; a proxy without a collider cannot be
// confirmed and ends placement with an error.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/platform/ARRaycastHit.hpp"
#include "engine/platform/Raycasts.hpp"
#include "engine/platform/TrackableType.hpp"

#include <memory>
#include <vector>

namespace Halvorn::engine {
class Camera;
}

namespace Halvorn::AP_RF_AR {

class PlacementController : public engine::Component {
  public:
    // Seconds of proxy hits needed to confirm a placement.
    static constexpr float RequiredProxyAccumulatedTime = 2.0f;
    // Frames in a row with a hit before the proxy is placed.
    static constexpr int RequiredFramesInRow = 5;
    // Below this dot product of the hit's and the camera's forward axes (about 69.5 degrees
    // apart) the hit's rotation is replaced.
    static constexpr float MinForwardDot = 0.35f;
    // Proxy hits this close (metres) or closer do not count.
    static constexpr float ProxyMinDistance = 0.1f;
    static constexpr engine::TrackableType SearchTypes =
        engine::TrackableType::Planes | engine::TrackableType::FeaturePoint;
    static constexpr engine::WaitForEndOfFrame WaitUntilEndOfFrame{};

    // (screen width / 2, screen height / 2, 0), halves truncated to whole pixels; taken once,
    // when the controller is created.
    engine::Vector3 ScreenMidPoint;

    engine::Ref<engine::Camera> _camera;
    engine::Vector3 _detectedAPScreenMidPoint;
    std::shared_ptr<engine::Raycasts> _raycastManager;

    PlacementController();

    // (x, y, 0) of the detector's last detected position; (0, 0, 0) without a detector.
    engine::Vector3 LastDetectedAPScreenMidPoint() const;
    // ScreenMidPoint when the app manager aims at the screen centre, else the detected position.
    engine::Vector3 ScreenPointToUse() const;

    engine::Routine TryFindValidPlacement();
    engine::Routine CheckForProxy(engine::Pose pose);

    // Whether the proxy check runs (false while searching and after the end).
    bool checkingProxy() const { return checkingProxy_; }

    void Start() override;

  private:
    engine::Camera* camera();
    engine::Raycasts& raycasts() const;
    engine::Pose candidatePose(const engine::Pose& hitPose, const engine::Camera& cam) const;

    std::vector<engine::ARRaycastHit> hits_;
    bool checkingProxy_ = false;
};

}  // namespace Halvorn::AP_RF_AR
