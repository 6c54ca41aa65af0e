// The rack devices manager in the rack scene: automatic unfolding of the device closest to the
// scan window over frames, the change-device buttons over the loaded rack, locating a client with
// a ripple on its port, and the automatic-unfolding switch of the spatial record manager.
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/HapticImpulse.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/LocateRequest.hpp"
#include "rack/data/PortLayout.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/PortUIManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/scene/PanelTemplates.hpp"
#include "tests/rack/overlay/RackOverlayFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Halvorn::engine::Vector2;
using Halvorn::engine::Vector3;
using Halvorn::VazizuvIR::DeviceUIManager;
using Halvorn::VazizuvIR::LocalDB;
using Halvorn::VazizuvIR::LocateRequest;
using Halvorn::VazizuvIR::PanelTemplates;
using Halvorn::VazizuvIR::PortUIManager;
using Halvorn::VazizuvIR::RackDevicesManager;
using halvorn_test::kRackDevices;

struct RackDevicesManagerTest : halvorn_test::RackOverlayTest {
    ~RackDevicesManagerTest() override { RackDevicesManager::HUD::Clear(); }

    static RackDevicesManager& manager() { return *RackDevicesManager::Instance(); }

    // The scene with the device list, outside the set-up flow.
    void start() {
        loadAndStart();
        ASSERT_TRUE(send("onSDNDataUpdate", kRackDevices));
        player.Step();
    }
    // A panel set up with the listed device of `mac` (registering it with the manager).
    DeviceUIManager& panel(const std::string& mac) {
        Halvorn::engine::GameObject* object =
            Halvorn::engine::Instantiate(PanelTemplates::DevicePanel());
        auto* ui = object->GetComponent<DeviceUIManager>();
        ui->setupDevice(LocalDB::Instance()->pickDeviceByMac(mac), "tr-x");
        return *ui;
    }
    // Puts the panel's tracker locator where it shows at this screen point, a metre ahead.
    static void showAt(DeviceUIManager& ui, Vector2 screen) {
        ui.trackerLocatorImg->transform().SetPosition(
            Halvorn::engine::Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 1.0f}));
    }
    static std::optional<std::string> unfolded() {
        const DeviceUIManager* ui = manager().cntUnfoldDeviceManager.get();
        return ui ? ui->deviceMacAddr : std::nullopt;
    }
    size_t lightTicks() const {
        return static_cast<size_t>(std::count(haptics->impulses.begin(), haptics->impulses.end(),
                                              Halvorn::engine::HapticImpulse::LightImpact));
    }

    static constexpr Vector2 Middle{ScreenWidth * 0.5f, ScreenHeight * 0.5f};
};

TEST_F(RackDevicesManagerTest, WakesWithTheScreenCentreAndTheSwitchOfTheSpatialRecordManager) {
    start();
    EXPECT_EQ(manager().scanWindowCenter, Middle);
    EXPECT_FALSE(manager().autoDeviceToggle);
    ASSERT_FALSE(Records::setAutoDeviceToggle.Empty());
    Records::Instance()->updateSetupFlowSign(false);
    EXPECT_TRUE(manager().autoDeviceToggle);
    Records::Instance()->updateSetupFlowSign(true);
    EXPECT_FALSE(manager().autoDeviceToggle);

    // The scan window centre follows its provider at the end of the frame asked in.
    manager().updateScanWindowCenter([] { return Vector2{100.0f, 200.0f}; });
    EXPECT_EQ(manager().scanWindowCenter, Middle);
    player.Step();
    EXPECT_EQ(manager().scanWindowCenter, (Vector2{100.0f, 200.0f}));

    Halvorn::engine::Object::DestroyImmediate(&manager().gameObject());
    EXPECT_TRUE(Records::setAutoDeviceToggle.Empty());
}

TEST_F(RackDevicesManagerTest, UnfoldsTheDeviceClosestToTheScanWindowFrameByFrame) {
    start();
    static std::vector<bool> buttons;
    buttons.clear();
    RackDevicesManager::HUD::toggleChangeDeviceButton.Subscribe(
        [](bool on) { buttons.push_back(on); });
    DeviceUIManager& a = panel("AA:01");
    DeviceUIManager& b = panel("AA:02");
    DeviceUIManager& c = panel("AA:03");
    ASSERT_EQ(manager().rackDevicesUIList.size(), 3u);
    showAt(a, {Middle.x, Middle.y + 300.0f});
    showAt(b, {Middle.x, Middle.y - 100.0f});
    showAt(c, {Middle.x + 100.0f, Middle.y});

    // Off: nothing is chosen.
    player.StepFrames(2);
    EXPECT_EQ(unfolded(), std::nullopt);
    EXPECT_TRUE(buttons.empty());

    Records::setAutoDeviceToggle.Raise(true);
    // b and c are equally near: the one registered first wins; the others fold. The click and
    // tick come once, not every frame.
    player.StepFrames(3);
    EXPECT_EQ(unfolded(), "AA:02");
    EXPECT_TRUE(b.unfold);
    EXPECT_FALSE(a.unfold);
    EXPECT_FALSE(c.unfold);
    EXPECT_EQ(lightTicks(), 1u);
    EXPECT_FALSE(manager().allowButtonToggle);
    EXPECT_EQ(buttons.back(), false);

    // b moves away: c is now the closest, and takes over once it has stayed ahead.
    showAt(b, {Middle.x, Middle.y - 600.0f});
    player.StepFrames(RackDevicesManager::SwitchHoldFrames - 1);
    EXPECT_EQ(unfolded(), "AA:02");
    player.Step();
    EXPECT_EQ(unfolded(), "AA:03");
    EXPECT_TRUE(c.unfold);
    EXPECT_FALSE(b.unfold);
    EXPECT_EQ(lightTicks(), 2u);

    // The nearest locator off screen (left of it), the others far out: nothing chosen, c stays
    // unfolded, the buttons come on.
    showAt(a, {-10.0f, Middle.y});
    showAt(b, {-400.0f, Middle.y});
    showAt(c, {Middle.x, -500.0f});
    player.StepFrames(2);
    EXPECT_EQ(unfolded(), "AA:03");
    EXPECT_TRUE(c.unfold);
    EXPECT_TRUE(manager().allowButtonToggle);
    EXPECT_EQ(buttons.back(), true);
    EXPECT_EQ(lightTicks(), 2u);
}

// Twenty 1-unit devices seen from 1 m (90 px apart on this screen), the scan window centre half
// way between two of them, and every locator shaken by tracking noise each frame: the rack as a
// whole by a few pixels, each locator by a few more.
TEST_F(RackDevicesManagerTest, TheChoiceHoldsThroughTrackingNoiseAndFollowsAnAimedDevice) {
    start();
    std::vector<DeviceUIManager*> rack;
    for (int i = 0; i < 20; ++i) rack.push_back(&panel(i % 2 ? "AA:02" : "AA:01"));
    // Distinct MACs: the automatic choice names panels by MAC.
    for (int i = 0; i < 20; ++i) rack[i]->deviceMacAddr = "mac-" + std::to_string(i);
    constexpr float Spacing = 90.0f;
    std::mt19937 noise(11);
    std::normal_distribution<float> wholeRack(0.0f, 3.0f), eachLocator(0.0f, 2.0f);
    float rackOffset = -9.5f * Spacing;  // the window centre between devices 9 and 10
    auto shake = [&] {
        const Vector2 common{wholeRack(noise), wholeRack(noise)};
        for (int i = 0; i < 20; ++i)
            showAt(*rack[i], {Middle.x + common.x + eachLocator(noise),
                              Middle.y + rackOffset + Spacing * static_cast<float>(i) + common.y +
                                  eachLocator(noise)});
    };
    Records::setAutoDeviceToggle.Raise(true);
    shake();
    player.Step();
    ASSERT_TRUE(unfolded().has_value());
    const size_t first = lightTicks();

    // Six seconds of holding still at 60 frames per second.
    for (int frame = 0; frame < 360; ++frame) {
        shake();
        player.Step(1.0f / 60.0f);
    }
    EXPECT_LE(lightTicks() - first, 1u);

    // The user aims at device 4 (about half a second to move over): it is chosen within 0.2 s of
    // its locator reaching the window.
    const float from = rackOffset, to = -4.0f * Spacing;
    for (int frame = 1; frame <= 30; ++frame) {
        rackOffset = from + (to - from) * static_cast<float>(frame) / 30.0f;
        shake();
        player.Step(1.0f / 60.0f);
    }
    for (int frame = 0; frame < 12 && unfolded() != "mac-4"; ++frame) {
        shake();
        player.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(unfolded(), "mac-4");
}

TEST_F(RackDevicesManagerTest, ChangeDeviceButtonsStepThroughTheLoadedRack) {
    startResume(kRackDevices, halvorn_test::storedRecord());
    pattern("tr-00", {0.0f, 0.0f, 0.5f});
    player.StepFrames(4);
    ASSERT_EQ(manager().rackDevicesUIList.size(), 3u);
    // Looking away from the rack (the panels behind the camera): no device can be chosen
    // automatically.
    camera().SetPositionAndRotation({0.0f, 0.0f, 0.0f},
                                    Halvorn::engine::Quaternion::Euler(0, 180, 0));
    player.Step();
    ASSERT_TRUE(manager().allowButtonToggle);
    manager().unfoldSingleRackDevice("AA:01");

    // The loaded record's order, no wrap-around at either end.
    manager().handleChangeDeviceUIInput(-1);
    EXPECT_EQ(unfolded(), "AA:01");
    for (const char* expected : {"AA:02", "AA:03", "AA:03"}) {
        manager().handleChangeDeviceUIInput(+1);
        EXPECT_EQ(unfolded(), expected);
        player.Step();
    }
    manager().handleChangeDeviceUIInput(-1);
    EXPECT_EQ(unfolded(), "AA:02");

    // While a device is chosen automatically the buttons do nothing.
    manager().setAutoDeviceToggle(false);
    manager().allowButtonToggle = false;
    manager().handleChangeDeviceUIInput(+1);
    EXPECT_EQ(unfolded(), "AA:02");

    // An unfolded device that the record lacks.
    manager().allowButtonToggle = true;
    DeviceUIManager& stranger = *manager().cntUnfoldDeviceManager;
    stranger.deviceMacAddr = "FF:FF";
    Halvorn::engine::LogCapture log;
    manager().handleChangeDeviceUIInput(+1);
    EXPECT_TRUE(log.contains("Unfold device mac address was not found in loaded spatial record!"));
}

TEST_F(RackDevicesManagerTest, ChangeDeviceButtonsNeedALoadedRackAndAnUnfoldedDevice) {
    start();
    manager().allowButtonToggle = true;
    Halvorn::engine::LogCapture log;
    manager().handleChangeDeviceUIInput(+1);
    EXPECT_TRUE(log.contains("Need to load spatial record before device toggle with buttons."));

    answer(halvorn_test::storedRecord());
    manager().handleChangeDeviceUIInput(+1);
    EXPECT_TRUE(log.contains("Need to have a unfolded device first"));
    EXPECT_EQ(unfolded(), std::nullopt);
}

TEST_F(RackDevicesManagerTest, LocatingAClientRipplesItsPortUntilCancelled) {
    start();
    static std::vector<std::string> banner;
    banner.clear();
    RackDevicesManager::HUD::enableRippleBanner.Subscribe(
        [](bool on, const std::string& name) { banner.push_back((on ? "on " : "off ") + name); });
    DeviceUIManager& core = panel("AA:01");
    DeviceUIManager& gateway = panel("AA:02");
    gateway.setFoldStatus(true);
    showAt(core, Middle);
    showAt(gateway, {Middle.x, Middle.y + 50.0f});
    Records::setAutoDeviceToggle.Raise(true);
    player.Step();
    EXPECT_EQ(unfolded(), "AA:01");
    // Then the gateway moves under the scan window, and the core folds.
    showAt(core, {Middle.x, Middle.y + 300.0f});
    showAt(gateway, Middle);
    player.StepFrames(RackDevicesManager::SwitchHoldFrames);
    ASSERT_EQ(unfolded(), "AA:02");
    ASSERT_FALSE(core.unfold);

    // Locating a client on port 3 of the folded core switch.
    manager().locateClient("Printer", LocateRequest("AA:01", 3));
    EXPECT_EQ(unfolded(), "AA:01");
    EXPECT_TRUE(core.unfold);
    EXPECT_FALSE(gateway.unfold);
    EXPECT_FALSE(manager().autoDeviceToggle);
    EXPECT_THAT(banner, ::testing::ElementsAre("on Printer"));
    PortUIManager* port3 = core._portLayout->GetPortAtIndex(2);
    PortUIManager* port4 = core._portLayout->GetPortAtIndex(3);
    EXPECT_EQ(manager().cntRipplePortUIManager.get(), port3);
    EXPECT_FLOAT_EQ(port3->portUICanvasGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(port4->portUICanvasGroup->alpha(), 0.5f);
    const auto ripples = [&] {
        size_t n = 0;
        for (Halvorn::engine::Transform* child : port3->portUIGroup->children())
            if (child->gameObject().name() == port3->RippleInstanceName() &&
                !child->gameObject().destroyRequested())
                ++n;
        return n;
    };
    EXPECT_EQ(ripples(), 1u);

    // Automatic unfolding has stopped: the gateway under the window does not take over.
    player.StepFrames(3);
    EXPECT_EQ(unfolded(), "AA:01");

    // Cancelling (a change of the search text): the ripple goes, the ports come back, automatic
    // unfolding resumes.
    Halvorn::engine::LogCapture log;
    manager().cancelRippleClient();
    EXPECT_TRUE(log.contains("rippling turned off."));
    EXPECT_EQ(ripples(), 0u);
    EXPECT_FLOAT_EQ(port4->portUICanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(manager().autoDeviceToggle);
    EXPECT_EQ(manager().cntRipplePortUIManager.get(), nullptr);
    player.StepFrames(RackDevicesManager::SwitchHoldFrames);
    EXPECT_EQ(unfolded(), "AA:02");
    manager().cancelRippleClient();
    EXPECT_TRUE(log.contains("No current rippling client found."));
}

TEST_F(RackDevicesManagerTest, LocatingAClientThatCannotBeFoundChangesNothing) {
    start();
    Halvorn::engine::LogCapture log;
    manager().locateClient("Printer", LocateRequest("AA:01", 3));
    EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Warning,
                             "locateClient client device was not located. Request mac: AA:01"));

    DeviceUIManager& core = panel("AA:01");
    manager().setAutoDeviceToggle(true);
    struct Case {
        std::string mac;
        int32_t port;
        std::string warning;
    };
    for (const Case& c :
         {Case{"AA:09", 3, "locateClient client device was not located. Request mac: AA:09"},
          Case{"AA:01", 27, "locateClient clientPortTrans NULL - returning. Request mac: AA:01"},
          Case{"AA:01", 0, "locateClient clientPortTrans NULL - returning. Request mac: AA:01"}}) {
        manager().locateClient("Printer", LocateRequest(c.mac, c.port));
        EXPECT_TRUE(log.contains(Halvorn::engine::LogLevel::Warning, c.warning))
            << c.mac << " " << c.port;
        EXPECT_TRUE(manager().autoDeviceToggle);
        EXPECT_EQ(manager().cntRipplePortUIManager.get(), nullptr);
    }
    EXPECT_EQ(unfolded(), std::nullopt);
    (void)core;
}

TEST_F(RackDevicesManagerTest, ASecondLocationMovesTheRippleAndUndimsTheFirstDevice) {
    start();
    DeviceUIManager& core = panel("AA:01");
    DeviceUIManager& gateway = panel("AA:02");
    manager().locateClient("Printer", LocateRequest("AA:01", 3));
    manager().locateClient("Camera", LocateRequest("AA:02", 1));
    EXPECT_EQ(unfolded(), "AA:02");
    PortUIManager* first = core._portLayout->GetPortAtIndex(2);
    for (PortUIManager* port : core._portLayout->Ports())
        EXPECT_FLOAT_EQ(port->portUICanvasGroup->alpha(), 1.0f) << port->portNumber;
    EXPECT_NE(manager().cntRipplePortUIManager.get(), first);
    EXPECT_EQ(manager().cntRipplePortUIManager.get(), gateway._portLayout->GetPortAtIndex(0));
    manager().cancelRippleClient();
    for (PortUIManager* port : gateway._portLayout->Ports())
        EXPECT_FLOAT_EQ(port->portUICanvasGroup->alpha(), 1.0f) << port->portNumber;
}

}  // namespace
