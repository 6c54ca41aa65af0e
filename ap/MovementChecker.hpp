#pragma once
// Watches the AR camera while the experience looks for the access point and reports when the
// user holds the device still.
//
// Once armed (initiated, set when the search starts), every late-frame step compares the camera
// pose with the previous step's: a frame that moves the camera less than PositionTreshold and
// turns it less than AngleTreshold adds its delta time to the still time, any other frame sets
// the still time back to 0. Every step with a still time of at least TimeTreshold raises
// OnUserStandingStill (so the report repeats on every further still frame until one moves).
//
// The previous pose starts as the zero pose with an all-zero rotation, which is 180 degrees from
// any real rotation: the first armed step never counts as still.
//
// At start-up the watcher finds the camera on its own object or its children, hands its report
// and its arming flag to the scene's app manager, and listens to the state: in Experience it
// disables itself for good.

#include "ap/AppManager.hpp"
#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Pose.hpp"

namespace Halvorn::engine {
class Camera;
}

namespace Halvorn::AP_RF_AR {

class MovementChecker : public AR::Common::Singleton<MovementChecker> {
  public:
    engine::Event<> OnUserStandingStill;

    // The AR camera: its world position and rotation are the device pose.
    engine::Camera* _arCamera = nullptr;

    // Metres of camera movement allowed between two consecutive frames.
    static constexpr float PositionTreshold = 0.01f;
    // Degrees of camera rotation allowed between two consecutive frames.
    static constexpr float AngleTreshold = 1.0f;
    // Seconds of stillness that count as standing still.
    static constexpr float TimeTreshold = 4.0f;

    engine::Pose lastPose;
    float timeWithinTreshold = 0.0f;
    bool initiated = false;

    bool IsStandingStill() const { return timeWithinTreshold >= TimeTreshold; }
    void Init() { initiated = true; }
    void OnAppStateChanged(AppManager::State newState);

    // Degrees between two rotations, as the stillness test measures them (0 when nearly equal).
    static float AngleBetween(engine::Quaternion a, engine::Quaternion b);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    bool subscribed_ = false;
};

}  // namespace Halvorn::AP_RF_AR
