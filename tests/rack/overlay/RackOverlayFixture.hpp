#pragma once
// The rack scene for the overlay tests: feature points enough to calibrate, recorded haptics, a
// fixed screen, the AR camera at the origin looking along +z, and patterns made from the scene's
// tracked-image template and placed by hand.

#include <gtest/gtest.h>

#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/RecordingHaptics.hpp"
#include "engine/platform/SceneFeaturePoints.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/overlay/DeviceUIGenerateController.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace halvorn_test {

struct RackOverlayTest : RackSceneTest {
    using Controller = Halvorn::VazizuvIR::DeviceUIGenerateController;
    using Records = Halvorn::VazizuvIR::SpatialRecordManager;

    static constexpr int ScreenWidth = 1000;
    static constexpr int ScreenHeight = 2000;

    RackOverlayTest()
        : installPoints(std::make_shared<Halvorn::engine::SceneFeaturePoints>()),
          installHaptics(haptics) {
        Halvorn::engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
    }

    // A fresh scene that has the device list and is counting feature points.
    void startCalibration(const std::string& devices) {
        loadAndStart();
        ASSERT_TRUE(send("onSDNDataUpdate", devices));
        player.Step();
        ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
    }
    // Calibration completes and is handed over: the scanning state follows once the stored layout
    // has been answered.
    void completeCalibration() {
        auto* cloud = Halvorn::engine::GameObject::Create("Point Cloud")
                          ->AddComponent<Halvorn::engine::ARPointCloud>();
        cloud->SetPositions(std::vector<Halvorn::engine::Vector3>(500));
        using Halvorn::VazizuvIR::CalibrationManager;
        for (int i = 0; i < 600 && !CalibrationManager::Instance()->calibrated; ++i) player.Step();
        ASSERT_TRUE(CalibrationManager::Instance()->calibrated);
        player.RunFor(CalibrationManager::HandOverDelay + 0.1);
    }
    void answer(const std::string& json) { ASSERT_TRUE(send("onSpatialRecordUpdate", json)); }
    // The set-up flow of a new rack, scanning.
    void startSetUp(const std::string& devices) {
        startCalibration(devices);
        answer("");
        completeCalibration();
        ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPattern_NewRack);
    }
    // The resume flow of a stored rack, scanning.
    void startResume(const std::string& devices, const std::string& record) {
        startCalibration(devices);
        answer(record);
        completeCalibration();
        ASSERT_EQ(AppManager::CurrentAppState(),
                  AppState::Calibration_ScanPatternReturn_ExistingRack);
    }

    // The tracker seed the set-up paired with this MAC; empty when none.
    static std::string seedOf(const std::string& mac) {
        const auto& pairs = AppManager::DataProcessorManager().deviceDataProcessor.TrackedMacPair();
        if (pairs)
            for (const auto& [seed, paired] : *pairs)
                if (paired == mac) return seed;
        return {};
    }

    // A pattern from the scene's tracked-image template at `position`, facing the camera (its
    // normal along -z), activated with `seed` (none for an empty seed).
    Controller& pattern(const std::string& seed, Halvorn::engine::Vector3 position) {
        Halvorn::engine::GameObject* image = Halvorn::engine::Instantiate(
            Halvorn::engine::ImageTracking::Instance().trackedImageTemplate(), position,
            Halvorn::engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
        auto* controller = image->GetComponent<Controller>();
        if (!seed.empty()) controller->setTrackingActive(seed);
        return *controller;
    }
    static Halvorn::engine::Transform& camera() {
        return Halvorn::engine::Camera::main()->transform();
    }

    std::shared_ptr<Halvorn::engine::RecordingHaptics> haptics =
        std::make_shared<Halvorn::engine::RecordingHaptics>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> installPoints;
    Halvorn::engine::ScopedBackend<Halvorn::engine::Haptics> installHaptics;
};

// Two supported models and one the catalogue does not know.
inline const std::string kRackDevices =
    R"([{"_id":"a","mac":"AA:01","name":"Core","ip":"10.0.0.1","model":"FXS24"},)"
    R"({"_id":"b","mac":"AA:02","name":"Gateway","ip":"10.0.0.2","model":"FXGP"},)"
    R"({"_id":"c","mac":"AA:03","name":"Odd","ip":"10.0.0.3","model":"UNKNOWN-1"}])";

// A stored record of kRackDevices with the patched seeds of tr-00 to tr-02, top first, 0.2 m
// apart.
inline std::string storedRecord() {
    using Halvorn::VazizuvIR::TrackerSeeds;
    std::string devices;
    const char* macs[] = {"AA:01", "AA:02", "AA:03"};
    for (int i = 0; i < 3; ++i) {
        if (i) devices += ",";
        devices += R"({"mac":")" + std::string(macs[i]) + R"(","tracker_seed":")" +
                   std::string(TrackerSeeds::SeedPool[i]) + R"(","position":{"x":0.0,"y":)" +
                   std::to_string(-0.2 * i) + R"(,"z":0.0}})";
    }
    return R"({"name":"AR_SR_202403050708091234","devices":[)" + devices + "]}";
}

}  // namespace halvorn_test
