// Device panels appearing at recognised patterns in the rack scene: the state and seed gates,
// aiming (the aim collider's focus and the distance tests), seed validation, the set-up flow's
// fresh panels with their working-record entries, and the resume flow placing the whole rack from
// one scan.
#include "engine/core/Collider.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/HapticImpulse.hpp"
#include "rack/overlay/DeviceUICollider.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/spatial/ARRack.hpp"
#include "tests/rack/overlay/RackOverlayFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Halvorn::engine::Vector3;
using Halvorn::VazizuvIR::ARRack;
using Halvorn::VazizuvIR::DeviceUICollider;
using Halvorn::VazizuvIR::DeviceUIManager;
using Halvorn::VazizuvIR::RackDevicesManager;
using halvorn_test::kRackDevices;

struct PanelSpawningTest : halvorn_test::RackOverlayTest {
    static std::vector<DeviceUIManager*> panels() {
        return Halvorn::engine::GameObject::FindObjectsOfType<DeviceUIManager>();
    }
    // Centred in the view, half a metre ahead.
    static constexpr Vector3 Ahead{0.0f, 0.0f, 0.5f};
    // Well off the middle of the view (and of the aim ray).
    static constexpr Vector3 Aside{0.15f, 0.0f, 0.5f};
};

TEST_F(PanelSpawningTest, NoPanelBeforeTheStateAllowsARContentOrWithoutASeed) {
    startCalibration(kRackDevices);
    answer("");
    const std::string seed = seedOf("AA:01");
    ASSERT_FALSE(seed.empty());
    Controller& aimed = pattern(seed, Ahead);
    Controller& unseeded = pattern("", Ahead);
    // Counting feature points: aimed at for a long time, nothing.
    player.StepFrames(60);
    EXPECT_FALSE(aimed.HasDoneSetup());
    EXPECT_TRUE(panels().empty());

    completeCalibration();
    player.StepFrames(2);
    EXPECT_TRUE(aimed.HasDoneSetup());
    EXPECT_FALSE(unseeded.HasDoneSetup());
    EXPECT_EQ(panels().size(), 1u);
}

TEST_F(PanelSpawningTest, SetUpSpawnsAFreshPanelOnlyOnceThePatternIsAimedAt) {
    startSetUp(kRackDevices);
    const std::string seed = seedOf("AA:01");
    Controller& controller = pattern(seed, Aside);
    Halvorn::engine::Ref<DeviceUICollider> aim = controller.deviceUICollider;
    ASSERT_NE(aim.get(), nullptr);

    player.StepFrames(30);
    EXPECT_FALSE(controller.HasDoneSetup());
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(haptics->impulses.empty());

    Halvorn::engine::LogCapture log;
    controller.transform().SetPosition(Ahead);
    player.StepFrames(2);
    ASSERT_TRUE(controller.HasDoneSetup());
    DeviceUIManager* panel = controller.spawnedUI.get();
    EXPECT_TRUE(log.contains("------- Generating UI for " + seed + " ---------"));
    EXPECT_TRUE(log.contains("TrackingRoutine SpawnedUI placed"));
    // Filled from the device record and standing on the pattern.
    EXPECT_EQ(panel->deviceMacAddr, "AA:01");
    EXPECT_EQ(panel->trackerId, seed);
    EXPECT_EQ(controller.DeviceUICanvasTrans(), &panel->transform());
    // One medium tick for the panel; the aim collider has gone.
    EXPECT_THAT(haptics->impulses,
                ::testing::ElementsAre(Halvorn::engine::HapticImpulse::MediumImpact));
    EXPECT_EQ(aim.get(), nullptr);
    // Registered with the rack and the rack devices manager; in the working record at the
    // pattern, folded.
    ASSERT_NE(ARRack::Instance()->FindDevice(seed), nullptr);
    ASSERT_EQ(RackDevicesManager::Instance()->rackDevicesUIList.size(), 1u);
    EXPECT_EQ(RackDevicesManager::Instance()->rackDevicesUIList[0].get(), panel);
    const auto devices = Records::processor()->WorkingRecordDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->mac, "AA:01");
    EXPECT_LT(Vector3::Distance(devices[0]->position, Ahead), 1e-4f);
    EXPECT_FALSE(panel->unfold);

    // Another pattern gets its own fresh panel and tick.
    Controller& second = pattern(seedOf("AA:02"), Ahead);
    player.StepFrames(4);
    ASSERT_TRUE(second.HasDoneSetup());
    EXPECT_NE(second.spawnedUI.get(), panel);
    EXPECT_EQ(haptics->impulses.size(), 2u);
    EXPECT_EQ(Records::processor()->WorkingRecordDevices().size(), 2u);
}

TEST_F(PanelSpawningTest, AnUnsupportedDeviceIsListedButNotRecordedOrFolded) {
    startSetUp(kRackDevices);
    static std::vector<std::string> listed;
    listed.clear();
    RackDevicesManager::HUD::appendSpatialRecord.Subscribe(
        [](const std::optional<std::string>& model, const std::optional<std::string>& mac,
           const std::optional<std::string>&, bool unSupported) {
            listed.push_back(model.value_or("") + " " + mac.value_or("") +
                             (unSupported ? " !" : ""));
        });
    Controller& controller = pattern(seedOf("AA:03"), Ahead);
    player.StepFrames(4);
    RackDevicesManager::HUD::Clear();
    ASSERT_TRUE(controller.HasDoneSetup());
    EXPECT_THAT(listed, ::testing::ElementsAre("UNKNOWN-1 AA:03 !"));
    EXPECT_TRUE(Records::processor()->WorkingRecordDevices().empty());
    EXPECT_TRUE(controller.spawnedUI->unfold);
    EXPECT_EQ(RackDevicesManager::Instance()->rackDevicesUIList.size(), 1u);
}

TEST_F(PanelSpawningTest, ASeedThatIsNotPairedGetsNoPanel) {
    startSetUp(kRackDevices);
    // Three devices are paired with tr-00 to tr-02 in some order; tr-19 is not paired.
    ASSERT_TRUE(seedOf("tr-19").empty());
    Controller& controller = pattern("tr-19", Ahead);
    Halvorn::engine::LogCapture log;
    player.StepFrames(10);
    EXPECT_FALSE(controller.HasDoneSetup());
    EXPECT_TRUE(panels().empty());
    // Tried again every frame while aimed at.
    EXPECT_GE(log.count("generateDeviceUI invalid seed: tr-19"), 8u);
    EXPECT_NE(controller.deviceUICollider.get(), nullptr);
}

TEST_F(PanelSpawningTest, FocusNeedsUninterruptedHitsOfTheAimRay) {
    startSetUp(kRackDevices);
    // The scan window far from the pattern: only the aim collider can pass.
    RackDevicesManager::Instance()->scanWindowCenter = {0.0f, 0.0f};
    Controller& controller = pattern(seedOf("AA:01"), Aside);
    controller.distanceTestMode = Controller::DistanceTestMode::ScreenSpace;
    DeviceUICollider& aim = *controller.deviceUICollider;
    player.StepFrames(2, 0.04);
    EXPECT_EQ(aim.accumulatedTime, 0.0f);

    // Two hits (0.08 s), one miss, two hits: never 0.1 s in a row.
    controller.transform().SetPosition(Ahead);
    player.StepFrames(2, 0.04);
    EXPECT_NEAR(aim.accumulatedTime, 0.08f, 1e-6f);
    controller.transform().SetPosition(Aside);
    player.Step(0.04);
    EXPECT_EQ(aim.accumulatedTime, 0.0f);
    controller.transform().SetPosition(Ahead);
    player.StepFrames(2, 0.04);
    EXPECT_FALSE(aim.HasFocusedScanpointOnDevice());
    EXPECT_FALSE(controller.HasDoneSetup());
    // A third hit in a row: focus, and the panel in the next test.
    player.Step(0.04);
    EXPECT_TRUE(aim.HasFocusedScanpointOnDevice());
    player.Step(0.04);
    EXPECT_TRUE(controller.HasDoneSetup());
}

TEST_F(PanelSpawningTest, DistanceTestsAtTheirBounds) {
    startSetUp(kRackDevices);
    Controller& controller = pattern("tr-19", Ahead);
    auto* devices = RackDevicesManager::Instance();
    const Halvorn::engine::Vector2 middle{ScreenWidth * 0.5f, ScreenHeight * 0.5f};
    float dist = -1.0f;

    controller.distanceTestMode = Controller::DistanceTestMode::ScreenSpace;
    struct ScreenCase {
        float offset;
        bool passes;
    };
    for (const ScreenCase c : {ScreenCase{199.5f, true}, {200.0f, false}, {0.0f, true}}) {
        devices->scanWindowCenter = {middle.x - c.offset, middle.y};
        EXPECT_EQ(controller.DistanceTest(dist), c.passes) << c.offset;
        EXPECT_FLOAT_EQ(dist, c.offset);
    }

    // The viewport test measures against the middle of the view, not the scan window.
    controller.distanceTestMode = Controller::DistanceTestMode::ViewportSpace;
    EXPECT_TRUE(controller.DistanceTest(dist));
    EXPECT_FLOAT_EQ(dist, 0.0f);
    controller.transform().SetPosition(Aside);
    EXPECT_FALSE(controller.DistanceTest(dist));
    EXPECT_GT(dist, 0.1f);

    // The world test measures from the camera itself.
    controller.distanceTestMode = Controller::DistanceTestMode::WorldSpace;
    for (const auto& [z, passes] :
         std::vector<std::pair<float, bool>>{{0.1f, false}, {0.09f, true}}) {
        controller.transform().SetPosition({0.0f, 0.0f, z});
        EXPECT_EQ(controller.DistanceTest(dist), passes) << z;
        EXPECT_FLOAT_EQ(dist, z);
    }

    controller.distanceTestMode = static_cast<Controller::DistanceTestMode>(7);
    EXPECT_FALSE(controller.DistanceTest(dist));
    EXPECT_EQ(dist, 0.0f);
}

TEST_F(PanelSpawningTest, ARoutineThatStartedIsNotStartedAgainWhenReEnabled) {
    startSetUp(kRackDevices);
    Controller& controller = pattern("tr-19", Ahead);
    player.Step();
    const auto first = controller.trackingRoutine.state();
    ASSERT_NE(first, nullptr);
    controller.gameObject().SetActive(false);
    controller.gameObject().SetActive(true);
    EXPECT_EQ(controller.trackingRoutine.state(), first);
    // The routine stopped with its object and stays stopped: no more tests.
    Halvorn::engine::LogCapture log;
    player.StepFrames(3);
    EXPECT_EQ(log.count("generateDeviceUI invalid seed: tr-19"), 0u);
}

TEST_F(PanelSpawningTest, ResumePlacesTheWholeRackFromOneScan) {
    startResume(kRackDevices, halvorn_test::storedRecord());
    Controller& top = pattern("tr-00", Aside);
    Controller& middle = pattern("tr-01", Ahead);
    player.StepFrames(3);

    // The aimed pattern placed all three panels, at their recorded offsets from it.
    ASSERT_TRUE(middle.HasDoneSetup());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
    ASSERT_EQ(panels().size(), 3u);
    for (const char* name : {"tr-00_deviceUI", "tr-01_deviceUI", "tr-02_deviceUI"})
        EXPECT_NE(Halvorn::engine::GameObject::Find(name), nullptr) << name;
    EXPECT_EQ(middle.spawnedUI->gameObject().name(), "tr-01_deviceUI");
    // Placed panels are not spawned ones: no medium tick.
    EXPECT_THAT(haptics->impulses,
                ::testing::Not(::testing::Contains(Halvorn::engine::HapticImpulse::MediumImpact)));

    // In Experience the other pattern finds its panel in its next test, without being aimed at;
    // nothing new.
    player.Step();
    ASSERT_TRUE(top.HasDoneSetup());
    EXPECT_EQ(top.spawnedUI->gameObject().name(), "tr-00_deviceUI");
    EXPECT_EQ(panels().size(), 3u);
    EXPECT_EQ(ARRack::Instance()->FindDevice("tr-00")->arAnchor.get(), &top);
    // Resuming adds nothing to a working record.
    EXPECT_TRUE(Records::processor()->WorkingRecordDevices().empty());
    EXPECT_EQ(RackDevicesManager::Instance()->rackDevicesUIList.size(), 3u);
}

TEST_F(PanelSpawningTest, ResumeWithASeedOutsideTheRecordPlacesNothing) {
    startResume(kRackDevices, halvorn_test::storedRecord());
    Controller& stranger = pattern("tr-05", Ahead);
    Halvorn::engine::LogCapture log;
    player.StepFrames(3);
    EXPECT_FALSE(stranger.HasDoneSetup());
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(
        log.contains(Halvorn::engine::LogLevel::Warning, "generateDeviceUI invalid seed: tr-05"));
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPatternReturn_ExistingRack);
}

}  // namespace
