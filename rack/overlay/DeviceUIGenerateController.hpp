#pragma once
// The device-panel spawner on every tracked pattern. Once the app state allows AR content and the
// pattern has its tracker seed, it tests once per frame whether the user aims at the pattern: in
// Experience at once; otherwise when the aim collider has held the screen-centre ray long enough,
// or when the pattern's projection lies close enough to the target point (distanceTestMode). Then
// it validates the seed for the current flow and gets the pattern's panel: a fresh one at the
// pattern while a new rack is set up, or, when resuming, the one the stored layout placed (the
// first pattern scanned places the whole rack). The panel is handed to the AR rack, which keeps it
// in step with the pattern; in the set-up flow it is filled from the device record, which lists it
// with the rack devices manager.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"

#include <cstdint>
#include <string_view>

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

class DeviceUICollider;
class DeviceUIManager;

class DeviceUIGenerateController : public TrackedImageSpawner {
  public:
    enum class DistanceTestMode : int32_t { ScreenSpace = 0, ViewportSpace = 1, WorldSpace = 2 };
    static std::string_view DistanceTestModeName(DistanceTestMode mode);

    // Pass ranges of the distance tests: pixels, viewport units, metres.
    static constexpr int16_t DetectRangePixels = 200;
    static constexpr float DetectRangeViewportPerc = 0.1f;
    static constexpr float DetectRangeWorldSpace = 0.1f;

    // Set in the scene: the device panel template and the aim collider below this object.
    engine::Template deviceCanvasTemplate;
    engine::Ref<DeviceUICollider> deviceUICollider;
    DistanceTestMode distanceTestMode = DistanceTestMode::ViewportSpace;
    // The panel of this pattern once spawned or found.
    engine::Ref<DeviceUIManager> spawnedUI;
    // The tracking routine; set when it is started, never cleared.
    engine::RoutineHandle trackingRoutine;

    // True while spawnedUI is a live panel.
    bool HasDoneSetup() const override;
    // The panel's transform; null without a panel.
    engine::Transform* DeviceUICanvasTrans() const;
    // True unless the app is in Experience.
    static bool NeedsDistanceTesting();
    // True unless the app is fetching the device list or counting feature points.
    static bool CanDisplayARAnchor();

    void OnEnable() override;

    // Validates the seed for the current flow and, when valid, gets the pattern's panel.
    void tryGenerateDeviceUI();
    // The pattern's panel: spawned (set-up flow) or found / placed from the stored layout
    // (resume), registered with the AR rack. Null when there is none.
    DeviceUIManager* FindOrSpawnUI();
    // Set-up flow: fills the spawned panel from the seed's device record.
    void HandleDeviceDataSetup();

    // The test of distanceTestMode; dist gets the measured distance (0 for an unknown mode).
    bool DistanceTest(float& dist) const;
    // Screen pixels from the scan window centre: passes below DetectRangePixels.
    bool DistanceTestScreenspace(float& dist) const;
    // Viewport units from the viewport centre: passes up to DetectRangeViewportPerc.
    bool DistanceTestViewport(float& dist) const;
    // Metres from the camera: passes below DetectRangeWorldSpace.
    bool DistanceTestWorldspace(float& dist) const;

    engine::Routine TrackingRoutine();
};

}  // namespace Halvorn::VazizuvIR
