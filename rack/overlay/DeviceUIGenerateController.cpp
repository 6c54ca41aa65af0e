/*
 * Takes a tracked pattern from its seed to a placed panel in one routine, started by OnEnable.
 * TrackingRoutine waits for the app state and the seed, then repeats the aim tests each frame and
 * calls tryGenerateDeviceUI when one passes. That call validates the seed and stores the result of
 * FindOrSpawnUI in spawnedUI, which doubles as the loop's end condition through HasDoneSetup. Only
 * then is the aim collider removed and, in the set-up flow, the panel filled by
 * HandleDeviceDataSetup.
 */
#include "rack/overlay/DeviceUIGenerateController.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/overlay/DeviceUICollider.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/HapticFeedbackManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/spatial/ARRack.hpp"
#include "rack/spatial/DataProcessorManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <fmt/format.h>

#include <string>

namespace Halvorn::VazizuvIR {

using AppState = AppManagerBase::AppState;

std::string_view DeviceUIGenerateController::DistanceTestModeName(DistanceTestMode mode) {
    switch (mode) {
        case DistanceTestMode::ScreenSpace:
            return "ScreenSpace";
        case DistanceTestMode::ViewportSpace:
            return "ViewportSpace";
        case DistanceTestMode::WorldSpace:
            return "WorldSpace";
    }
    return "Unknown";
}

// Derived from the reference and not from a flag of its own, so a panel that is gone counts as no
// set-up.
bool DeviceUIGenerateController::HasDoneSetup() const {
    return spawnedUI.get() != nullptr;
}

engine::Transform* DeviceUIGenerateController::DeviceUICanvasTrans() const {
    DeviceUIManager* panel = spawnedUI.get();
    return panel ? &panel->transform() : nullptr;
}

bool DeviceUIGenerateController::NeedsDistanceTesting() {
    return AppManagerBase::CurrentAppState() != AppState::Experience;
}

bool DeviceUIGenerateController::CanDisplayARAnchor() {
    const AppState state = AppManagerBase::CurrentAppState();
    return state != AppState::Calibration_CountFeaturePoints &&
           state != AppState::FetchingDeviceList;
}

void DeviceUIGenerateController::OnEnable() {
    // Started at most once: a controller disabled and enabled again keeps its first routine.
    if (!HasDoneSetup() && !trackingRoutine) trackingRoutine = StartRoutine(TrackingRoutine());
}

engine::Routine DeviceUIGenerateController::TrackingRoutine() {
    engine::Debug::Log("TrackingRoutine waiting until anchor can be displayed");
    // The state is checked only until this wait ends; a later return to an excluded state does not
    // stop the loop below.
    co_await engine::WaitUntil([] { return CanDisplayARAnchor(); });
    engine::Debug::Log("TrackingRoutine waiting for tracker seed to be setup");
    // The seed may arrive after the component is enabled; a missing seed and an empty one both
    // keep the routine waiting.
    co_await engine::WaitWhile([this] { return !trackerSeed || trackerSeed->empty(); });
    engine::Debug::LogFormat(
        "TrackingRoutine {0} waiting for marker to appear in viewport - starting distance testing "
        "...",
        *trackerSeed);
    co_await engine::NextFrame{};

    // An invalid seed or a missing panel leaves spawnedUI null, so the attempt is repeated on
    // later frames for as long as a test passes.
    while (!HasDoneSetup()) {
        float dist = 0.0f;
        DeviceUICollider* aim = deviceUICollider.get();
        // One condition is enough, and they are tried from left to right: in Experience neither
        // the collider nor the distance is looked at, and the distance is measured only when the
        // collider has no focus.
        if (!NeedsDistanceTesting() || (aim && aim->HasFocusedScanpointOnDevice()) ||
            DistanceTest(dist)) {
            engine::Debug::Log("TrackingRoutine deviceUICollider.HasFocusedScanpointOnDevice TRUE");
            tryGenerateDeviceUI();
        }
        co_await engine::NextFrame{};
    }

    // The collider has served its purpose once a panel exists, and disposing of it also ends its
    // ray test on every frame.
    if (DeviceUICollider* aim = deviceUICollider.get()) aim->Dispose();
    engine::Debug::Log("TrackingRoutine SpawnedUI placed");
    const SpatialRecordManager* records = SpatialRecordManager::Instance();
    if (records && records->setupFlow) HandleDeviceDataSetup();
}

void DeviceUIGenerateController::tryGenerateDeviceUI() {
    engine::Debug::Log("DeviceUIGenerateController tryGenerateDeviceUI");
    const SpatialRecordManager* records = SpatialRecordManager::Instance();
    // Without a record manager the seed is validated as for resuming, the same choice that
    // FindOrSpawnUI makes.
    const bool setupFlow = records && records->setupFlow;
    if (!DataProcessorManager::Shared().validateSeed(trackerSeed, setupFlow)) {
        engine::Debug::LogWarning("generateDeviceUI invalid seed: " + trackerSeed.value_or(""));
        return;
    }
    engine::Debug::Log("------- Generating UI for " + trackerSeed.value_or("") + " ---------");
    spawnedUI = FindOrSpawnUI();
}

// Tries the sources in a fixed order: the panel the rack already holds for this seed, then a new
// one in the set-up flow, otherwise one found by name or placed from the stored layout. The rack
// comes first so that a pattern seen again in the set-up flow does not get a second panel.
DeviceUIManager* DeviceUIGenerateController::FindOrSpawnUI() {
    engine::Debug::Log("DeviceUIGenerateController FindOrSpawnUI");
    if (!trackerSeed || trackerSeed->empty()) {
        engine::Debug::LogError(
            "DeviceUIGenerateController trackerSeed is null. Please initialise trackerSeed first");
        return nullptr;
    }
    const std::string& seed = *trackerSeed;

    // The panel stands upright on the pattern: its heading and roll, with the tilt about X fixed.
    const engine::Vector3 euler = transform().eulerAngles();
    // A pattern at (-75, 40, 10) degrees gives a panel at (-90, 40, 10).
    const engine::Quaternion rotation = engine::Quaternion::Euler(-90.0f, euler.y, euler.z);
    const engine::Vector3 position = transform().position();

    SpatialRecordManager* records = SpatialRecordManager::Instance();
    engine::GameObject* panelObject = nullptr;
    // A pattern seen again after image tracking dropped its earlier tracked image takes back the
    // panel of its device, whichever flow placed it.
    const ARRack* rack = ARRack::Instance();
    const ARRack::Device* known = rack ? rack->FindDevice(seed) : nullptr;
    // A device whose panel is gone, or is not a DeviceUIManager, gives null here and falls through
    // to the other branches.
    if (auto* placed = known ? dynamic_cast<DeviceUIManager*>(known->deviceUI.get()) : nullptr) {
        engine::Debug::Log("DeviceUIGenerateController takes back the panel of " + seed);
        panelObject = &placed->gameObject();
    } else if (records && records->setupFlow) {
        panelObject = engine::Instantiate(deviceCanvasTemplate, position, rotation);
        if (HapticFeedbackManager* haptics = HapticFeedbackManager::Instance()) haptics->tic();
    } else {
        const std::string panelName = seed + "_deviceUI";
        // The search by name comes first because scanning another pattern may already have placed
        // this panel; the layout is used only when nothing is found. Seed "A1" looks for
        // "A1_deviceUI", so the names of placed panels must keep this suffix.
        panelObject = engine::GameObject::Find(panelName);
        if (!panelObject && records)
            panelObject =
                records->locateTrackerRelativePos(seed, deviceCanvasTemplate, position, rotation);
        if (!panelObject) {
            engine::Debug::Log("Cannot find rackDeviceCanvas: " + panelName +
                               " -- after initialize with seed: " + seed);
            return nullptr;
        }
    }
    if (!panelObject) return nullptr;

    // An object without this component yields null: it is not registered with the rack, and the
    // caller still counts as not set up.
    DeviceUIManager* panel = panelObject->GetComponent<DeviceUIManager>();
    if (panel) {
        int32_t index = -1;
        SpatialRecordManager::Item item;
        if (records) item = records->FindDeviceBySeed(seed, index);
        // This runs before the caller stores the panel in spawnedUI, so on a first placement
        // HasDoneSetup is still false during the call. The item stays default-constructed when
        // there is no record manager.
        if (ARRack* rack = ARRack::Instance()) rack->AssignDevice(panel, this, item);
    }
    return panel;
}

void DeviceUIGenerateController::HandleDeviceDataSetup() {
    engine::Debug::Log("DeviceUIGenerateControllerr HandleDeviceDataSetup");
    const LocalDB* db = LocalDB::Instance();
    const std::shared_ptr<const DeviceData> record =
        db ? db->pickDeviceBySeed(trackerSeed) : nullptr;
    // The lookup also ends here when there is no database; the panel then stays in place without
    // device data.
    if (!record) {
        engine::Debug::LogWarning("targetDeviceData not found.");
        return;
    }
    DeviceUIManager* panel = spawnedUI.get();
    // A panel taken back from an earlier tracked image of the pattern is set up and listed already.
    if (!panel || panel->trackerId == trackerSeed) return;
    panel->setupDevice(record, trackerSeed);
}

bool DeviceUIGenerateController::DistanceTest(float& dist) const {
    switch (distanceTestMode) {
        case DistanceTestMode::ScreenSpace:
            return DistanceTestScreenspace(dist);
        case DistanceTestMode::ViewportSpace:
            return DistanceTestViewport(dist);
        case DistanceTestMode::WorldSpace:
            return DistanceTestWorldspace(dist);
    }
    // A value outside the enum never passes, which leaves the aim collider or the Experience state
    // to trigger the panel.
    dist = 0.0f;
    return false;
}

bool DeviceUIGenerateController::DistanceTestScreenspace(float& dist) const {
    dist = 0.0f;
    const engine::Camera* camera = AppManagerBase::Camera();
    if (!camera) return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(transform().position());
    const RackDevicesManager* devices = RackDevicesManager::Instance();
    // The scan window need not be in the middle of the screen; the screen's midpoint is used only
    // when there is no devices manager.
    const engine::Vector2 target =
        devices ? devices->scanWindowCenter : AppManagerBase::MidScreenPoint();
    dist = engine::Vector2::Distance(engine::Vector2{screen.x, screen.y}, target);
    // The limit itself fails: offsets of 120 and 160 pixels give exactly 200 and are rejected,
    // while 120 and 150 give about 192 and pass.
    return dist < static_cast<float>(DetectRangePixels);
}

bool DeviceUIGenerateController::DistanceTestViewport(float& dist) const {
    dist = 0.0f;
    const engine::Camera* camera = AppManagerBase::Camera();
    if (!camera) return false;
    const engine::Vector3 viewport = camera->WorldToViewportPoint(transform().position());
    // Both axes run from 0 to 1 whatever the screen's shape, so on a screen that is not square the
    // range covers different pixel distances across and up. A pattern at (0.53, 0.54) is 0.05 away
    // and passes; one at (0.6, 0.6) is about 0.14 away and fails.
    dist = engine::Vector2::Distance(engine::Vector2{viewport.x, viewport.y},
                                     engine::Vector2{0.5f, 0.5f});
    return dist <= DetectRangeViewportPerc;
}

bool DeviceUIGenerateController::DistanceTestWorldspace(float& dist) const {
    dist = 0.0f;
    const engine::Camera* camera = AppManagerBase::Camera();
    if (!camera) return false;
    const engine::Vector3 eye = camera->ScreenToWorldPoint(engine::Vector3{0.5f, 0.5f, 0.0f});
    dist = engine::Vector3::Distance(transform().position(), eye);
    return dist < DetectRangeWorldSpace;
}

}  // namespace Halvorn::VazizuvIR
