// Device panels in the rack scene: the port layout of the device's model with what hangs on each
// port, fold and unfold with the background animator, filter dimming, the location ripple and
// blink, pictures through the sprite loader, the refresh from a new device list, and the haptic
// ticks and click sound.
#include <gtest/gtest.h>

#include "engine/core/Color.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Base64.hpp"
#include "engine/platform/HapticImpulse.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/RecordingAudioOutput.hpp"
#include "engine/platform/RecordingHaptics.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/PortLayout.hpp"
#include "rack/data/SupportedDeviceManager.hpp"
#include "rack/overlay/AudioManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/HapticFeedbackManager.hpp"
#include "rack/overlay/PortUIManager.hpp"
#include "rack/overlay/WANPortUIManager.hpp"
#include "rack/scene/PanelTemplates.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Halvorn::VazizuvIR::AudioManager;
using Halvorn::VazizuvIR::DeviceData;
using Halvorn::VazizuvIR::DeviceList;
using Halvorn::VazizuvIR::DeviceUIManager;
using Halvorn::VazizuvIR::HapticFeedbackManager;
using Halvorn::VazizuvIR::JSONSerializer;
using Halvorn::VazizuvIR::PanelTemplates;
using Halvorn::VazizuvIR::PortLayout;
using Halvorn::VazizuvIR::PortUIData;
using Halvorn::VazizuvIR::PortUIManager;
using Halvorn::VazizuvIR::RackScene;
using Halvorn::VazizuvIR::SupportedDeviceManager;
using Halvorn::VazizuvIR::WANPortUIManager;

// One display frame at 60 Hz. The tests count in these, so 30 frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;

// A 24-port switch (FXS24: 24 RJ45 ports, then 2 SFP cages) with, in the host's order:
//   port 3   a client, first inactive, then again as active (the later entry wins)
//   port 7   an inactive device
//   port 10  a client and a device on one entry (the device wins)
//   port 12  a device of a model the catalogue does not know, with no name or picture
//   port 26  an active client on the last SFP cage
// and four entries that are skipped: nothing attached, port 0, port 27 and a negative port.
const std::string SwitchList = R"([{
  "_id":"sw-1","mac":"aa:00:00:00:00:01","model":"FXS24","name":"Core Switch","ip":"10.0.0.2",
  "port_table":[
    {"port_idx":3,"client":{"name":"Old NAS","mac":"c3","model":"NAS","active":false}},
    {"port_idx":7,"device":{"_id":"ap-7","name":"Lobby AP","mac":"e7","model":"FXAP","active":false}},
    {"port_idx":10,"client":{"name":"Hidden Laptop","mac":"c10","active":true},
                   "device":{"_id":"sw-10","name":"Edge Switch","mac":"e10","model":"FXS8P","active":true}},
    {"port_idx":12,"device":{"mac":"e12","model":"UNKNOWN-9"}},
    {"port_idx":5,"client":null,"device":null,"isp":null},
    {"port_idx":0,"client":{"name":"Zero","mac":"z0"}},
    {"port_idx":27,"client":{"name":"Beyond","mac":"z27"}},
    {"port_idx":-2147483648,"client":{"name":"Smallest","mac":"zmin"}},
    {"port_idx":3,"client":{"name":"Office NAS","mac":"c3","model":"NAS","active":true}},
    {"port_idx":26,"client":{"name":"Uplink Cam","mac":"c26","active":true}}
  ]}])";

// A gateway (FXGP: RJ45 ports 1 to 9, the WAN on 9, then 2 SFP cages): the ISP on its WAN port, a
// client on port 1, an ISP and a client on one entry of port 2 (the ISP wins).
const std::string GatewayList = R"([{
  "_id":"gw-1","mac":"aa:00:00:00:00:02","model":"FXGP","name":"Gateway","ip":"10.0.0.1",
  "port_table":[
    {"port_idx":9,"isp":{"name":"Fibrenet","icon":""}},
    {"port_idx":1,"client":{"name":"Printer","mac":"c1","model":"PRN","active":true}},
    {"port_idx":2,"isp":{"name":"Backup LTE","icon":""},"client":{"name":"Phone","mac":"c2"}}
  ]}])";

// Uses EXPECT and then returns null, because an ASSERT can only be used in a function that returns
// nothing. The device is shared, so it stays valid after the parsed list goes out of scope.
std::shared_ptr<const DeviceData> firstDevice(const std::string& json) {
    std::optional<DeviceList> devices;
    EXPECT_TRUE(JSONSerializer::parseDevices(json, devices));
    EXPECT_TRUE(devices && !devices->empty());
    return devices && !devices->empty() ? devices->front() : nullptr;
}

// Encodes a plain one-colour picture as text, the form in which device data carries it. The tests
// recognise the loaded picture by its width and height.
std::string base64Picture(int width, int height) {
    Halvorn::engine::Texture2D tex(width, height);
    tex.Fill({10, 200, 30, 255});
    return Halvorn::engine::Base64::Encode(Halvorn::engine::ImageConversion::EncodeToPNG(tex));
}

// Loads the rack scene for each test with recorders in place of the real haptics and audio. The
// recorders and their installers are members, so they are ready before the constructor body loads
// the scene.
struct DevicePanelTest : halvorn_test::RackSceneTest {
    DevicePanelTest() {
        loadAndStart();
        EXPECT_NE(SupportedDeviceManager::Instance(), nullptr);
    }

    // Makes a panel that has no device yet. Tests use it directly when something must happen
    // before setupDevice, such as folding.
    DeviceUIManager& spawnPanel() {
        Halvorn::engine::GameObject* object =
            Halvorn::engine::Instantiate(PanelTemplates::DevicePanel());
        EXPECT_NE(object, nullptr);
        auto* panel = object->GetComponent<DeviceUIManager>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Spawns a panel and gives it the first device of the list. The seed ends up as the panel's
    // trackerId. This is a helper that tests call themselves, not the SetUp hook of the test
    // framework.
    DeviceUIManager& setUp(const std::string& json, const std::string& seed = "tr-01") {
        DeviceUIManager& panel = spawnPanel();
        panel.setupDevice(firstDevice(json), seed);
        return panel;
    }

    // Takes the number printed on the port, counted from 1, while the layout counts from 0: port
    // 26 is index 25. The result is dereferenced even after a failed check, so call it only for
    // panels that have a layout.
    static PortUIManager& port(const DeviceUIManager& panel, int number) {
        PortUIManager* p =
            panel._portLayout ? panel._portLayout->GetPortAtIndex(number - 1) : nullptr;
        EXPECT_NE(p, nullptr) << "port " << number;
        return *p;
    }
    // Shows the state of the attachment: 0 for an empty port, 0.5 for an inactive one and 1 for an
    // active one. A filter brings an active port down to 0.5 as well.
    static float indicator(const PortUIManager& p) { return p.portIndicatorGroup->alpha(); }
    static float panelAlpha(const PortUIManager& p) { return p.portUICanvasGroup->alpha(); }
    static bool whiteFill(const PortUIManager& p) {
        return p.portFillImage->color == Halvorn::engine::Color::white();
    }
    static bool blackFill(const PortUIManager& p) {
        return p.portFillImage->color == Halvorn::engine::Color::black();
    }
    // Finds ripples by the name that instantiating gives the copy. A destroyed object stays among
    // the children until the frame ends, so those already marked for destruction are left out.
    static std::vector<Halvorn::engine::GameObject*> ripples(const PortUIManager& p) {
        std::vector<Halvorn::engine::GameObject*> out;
        for (Halvorn::engine::Transform* child : p.portUIGroup->children())
            if (child->gameObject().name() == "Location Ripple(Clone)" &&
                !child->gameObject().destroyRequested())
                out.push_back(&child->gameObject());
        return out;
    }
    // Reads the container's own switch, so the answer does not depend on whether its parents are
    // active.
    static bool portsShown(const DeviceUIManager& panel) {
        return panel.SwitchOverlayContainerTrans->gameObject().activeSelf();
    }

    std::shared_ptr<Halvorn::engine::RecordingHaptics> haptics =
        std::make_shared<Halvorn::engine::RecordingHaptics>();
    std::shared_ptr<Halvorn::engine::RecordingAudioOutput> audio =
        std::make_shared<Halvorn::engine::RecordingAudioOutput>();
    // Must come after the recorders, since members are initialised in order of declaration and
    // these take them as arguments. On the way out the order is reversed, so the backends are put
    // back before the recorders go.
    Halvorn::engine::ScopedBackend<Halvorn::engine::Haptics> installHaptics{haptics};
    Halvorn::engine::ScopedBackend<Halvorn::engine::AudioOutput> installAudio{audio};
};

TEST_F(DevicePanelTest, SwitchShowsEachAttachmentOnItsPortInPortOrder) {
    Halvorn::engine::LogCapture cap;
    DeviceUIManager& panel = setUp(SwitchList);
    player.Step(kFrame);

    EXPECT_TRUE(panel.initiated);
    EXPECT_EQ(panel.trackerId, "tr-01");
    EXPECT_EQ(panel.deviceUUID, "sw-1");
    EXPECT_EQ(panel.deviceMacAddr, "aa:00:00:00:00:01");
    EXPECT_EQ(panel.deviceModel, "FXS24");
    EXPECT_EQ(panel.deviceNameText->text(), "Core Switch");
    EXPECT_EQ(panel.deviceIPText->text(), "10.0.0.2");

    // The layout of the model sits under the spawn point, 26 port panels in port order.
    ASSERT_NE(panel._portLayout, nullptr);
    EXPECT_EQ(panel._portLayout->transform().parent(), panel.modelPortSetSpawnTransform);
    ASSERT_EQ(panel._portLayout->Ports().size(), 26u);
    for (int n = 1; n <= 26; ++n) {
        PortUIManager& p = port(panel, n);
        EXPECT_EQ(p.gameObject().name(), "Port " + std::to_string(n));
        // The stored portNumber counts from 0 while the label and the object's name count from 1.
        // Mixing them up would shift every attachment by one port.
        EXPECT_EQ(p.portNumber, n - 1);
        EXPECT_EQ(p.portNumberText->text(), std::to_string(n));
        EXPECT_EQ(dynamic_cast<WANPortUIManager*>(&p), nullptr);
        EXPECT_EQ(panel.locatePortTrans(n), &p.transform());
    }

    // One row per attachment that should survive. Port 12 sent no active flag and counts as
    // inactive, so it gets the 0.5 indicator and the black fill, just like port 7, which was sent
    // as inactive.
    struct Expected {
        int port;
        std::string name;
        float indicator;
        bool white;
    };
    const std::vector<Expected> attached = {
        {3, "Office NAS", 1.0f, true},   {7, "Lobby AP", 0.5f, false},
        {10, "Edge Switch", 1.0f, true}, {12, "", 0.5f, false},
        {26, "Uplink Cam", 1.0f, true},
    };
    for (const Expected& e : attached) {
        const PortUIManager& p = port(panel, e.port);
        // The name tells which entry won: on port 3 the second client replaced Old NAS, and on
        // port 10 the device was taken over Hidden Laptop.
        EXPECT_EQ(p.deviceName, e.name) << "port " << e.port;
        EXPECT_EQ(p.deviceNameText->text(), e.name) << "port " << e.port;
        EXPECT_EQ(indicator(p), e.indicator) << "port " << e.port;
        EXPECT_EQ(whiteFill(p), e.white) << "port " << e.port;
        EXPECT_EQ(panelAlpha(p), 1.0f);
    }
    EXPECT_EQ(port(panel, 3).model, "NAS");
    EXPECT_EQ(port(panel, 10).macAddr, "e10");
    EXPECT_EQ(port(panel, 12).macAddr, "e12");
    // Every other port is empty: transparent indicator, black fill.
    for (int n : {1, 2, 4, 5, 6, 8, 9, 11, 13, 24, 25}) {
        const PortUIManager& p = port(panel, n);
        // An empty port has its own placeholder name. That differs from port 12, where something
        // is attached but sent no name, so its name is an empty string.
        EXPECT_EQ(p.deviceName, PortUIData::EmptyPortName) << "port " << n;
        EXPECT_EQ(indicator(p), 0.0f) << "port " << n;
        EXPECT_TRUE(blackFill(p)) << "port " << n;
    }

    // Exactly one message, from the entry on port 5 where client, device and isp are all null.
    // Ports that the list does not mention are empty without being reported.
    EXPECT_EQ(cap.count("Invalid connected type neither DEVICE, CLIENT or ISP."), 1u);
    EXPECT_TRUE(cap.contains("Invalid Port number: 0 on Device: Core Switch"));
    EXPECT_TRUE(cap.contains("Invalid Port number: 27 on Device: Core Switch"));
    // This is the smallest int, so taking 1 off to get an index would overflow. The number has to
    // be checked against the range before that subtraction, and the message shows it as it was
    // sent.
    EXPECT_TRUE(cap.contains("Invalid Port number: -2147483648 on Device: Core Switch"));

    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // literal would get a wider type, and a braced list in a loop needs one type for all its
    // values.
    for (int outside : {0, -1, 27, -2147483647 - 1})
        EXPECT_EQ(panel.locatePortTrans(outside), nullptr) << outside;
}

TEST_F(DevicePanelTest, GatewayShowsItsIspOnTheWanPortAndKeepsTheNameWhenAClientReplacesIt) {
    DeviceUIManager& panel = setUp(GatewayList);
    player.Step(kFrame);
    ASSERT_NE(panel._portLayout, nullptr);
    // Nine RJ45 ports, the WAN port among them, and two SFP cages make 11.
    ASSERT_EQ(panel._portLayout->Ports().size(), 11u);

    auto* wan = dynamic_cast<WANPortUIManager*>(&port(panel, 9));
    // The WAN port is a different class from its neighbours, and the loop below makes sure that no
    // other port of the gateway has it.
    ASSERT_NE(wan, nullptr);
    EXPECT_EQ(wan->gameObject().name(), "WAN Port 9");
    for (int n = 1; n <= 11; ++n)
        if (n != 9) {
            EXPECT_EQ(dynamic_cast<WANPortUIManager*>(&port(panel, n)), nullptr) << n;
        }

    EXPECT_EQ(wan->portNumberText->text(), "9");
    EXPECT_EQ(wan->deviceNameText->text(), "Fibrenet");
    EXPECT_EQ(indicator(*wan), 1.0f);
    EXPECT_TRUE(whiteFill(*wan));
    // No logo: the WAN fallback picture.
    EXPECT_EQ(wan->deviceImg->sprite, RackScene::FallbackImages().WAN);

    EXPECT_EQ(port(panel, 1).deviceNameText->text(), "Printer");
    EXPECT_EQ(indicator(port(panel, 1)), 1.0f);
    // The ISP wins over the client on an ordinary port, which shows it as an inactive attachment
    // without a name.
    EXPECT_EQ(port(panel, 2).deviceName, "");
    // Only the WAN port knows how to present an ISP. Port 2 still counts as occupied, which is why
    // its indicator is at 0.5 and not at 0.
    EXPECT_EQ(indicator(port(panel, 2)), 0.5f);
    EXPECT_TRUE(blackFill(port(panel, 2)));

    // A client where the ISP was: inactive look, the ISP's name stays on the label.
    panel.updateDevice(firstDevice(R"([{"_id":"gw-1","mac":"aa:00:00:00:00:02","model":"FXGP",
        "name":"Gateway","port_table":[{"port_idx":9,"client":{"name":"Modem","mac":"m9","active":true}}]}])"));
    EXPECT_EQ(wan->deviceNameText->text(), "Fibrenet");
    // The modem is sent as active, yet the WAN port treats any client as inactive. Just the look
    // changes, since the label is written by an ISP and nothing has replaced it.
    EXPECT_EQ(indicator(*wan), 0.5f);
    EXPECT_TRUE(blackFill(*wan));
    EXPECT_FALSE(wan->portActive);
    // Port 1 is empty now.
    EXPECT_EQ(indicator(port(panel, 1)), 0.0f);
}

TEST_F(DevicePanelTest, EmptyOrAbsentPortTableShowsEveryPortEmpty) {
    // The first pass sends an empty table, the second leaves the key out. Each fragment brings its
    // own leading comma, so the JSON stays valid in both cases.
    for (const std::string& table : {std::string(R"(,"port_table":[])"), std::string()}) {
        DeviceUIManager& panel =
            setUp(R"([{"_id":"s","mac":"m","model":"FXS16L","name":"Lite")" + table + "}]");
        player.Step(kFrame);
        ASSERT_NE(panel._portLayout, nullptr);
        // The ports come from the catalogue entry for the model, not from the table, so all 16 are
        // there even when the host sends none.
        ASSERT_EQ(panel._portLayout->Ports().size(), 16u);
        for (int n = 1; n <= 16; ++n) {
            const PortUIManager& p = port(panel, n);
            EXPECT_EQ(p.portNumberText->text(), std::to_string(n));
            EXPECT_EQ(indicator(p), 0.0f);
            EXPECT_TRUE(blackFill(p));
        }
    }
}

TEST_F(DevicePanelTest, ModelMissingFromTheCatalogueGetsNoPortsAndLaterOnlyNameAndIp) {
    Halvorn::engine::LogCapture cap;
    const std::string list =
        R"([{"_id":"x-1","mac":"aa:00:00:00:00:09","model":"fxs24","name":"Odd",
        "ip":"10.0.0.9","port_table":[{"port_idx":1,"client":{"name":"C","mac":"c"}}]}])";
    DeviceUIManager& panel = setUp(list);
    // The same letters in capitals are a known model, so the lookup is sensitive to case.
    EXPECT_TRUE(cap.contains("Found unsupported device model: fxs24"));
    EXPECT_EQ(panel._portLayout, nullptr);
    // Without a layout the panel does not count as initiated, but its name and address are filled
    // in all the same.
    EXPECT_FALSE(panel.initiated);
    EXPECT_EQ(panel.deviceNameText->text(), "Odd");
    EXPECT_EQ(panel.locatePortTrans(1), nullptr);
    EXPECT_TRUE(panel.modelPortSetSpawnTransform->children().empty());
    // Must cope with a panel that has no layout at all.
    panel.applyFilterVisual(true);  // nothing to dim

    panel.updateDevice(firstDevice(R"([{"_id":"x-1","mac":"aa:00:00:00:00:09","model":"FXS24",
        "name":"Renamed","ip":"10.0.0.10"}])"));
    EXPECT_EQ(panel.deviceNameText->text(), "Renamed");
    EXPECT_EQ(panel.deviceIPText->text(), "10.0.0.10");
    // The update names a model that is in the catalogue, yet no ports appear. The layout is chosen
    // in setupDevice, and updateDevice changes only what is already there.
    EXPECT_EQ(panel._portLayout, nullptr);
}

TEST_F(DevicePanelTest, FoldHidesThePortsAtOnceAndTheAnimatorPlaysTheFoldClip) {
    DeviceUIManager& panel = setUp(SwitchList);
    Halvorn::engine::Animator& animator = *panel.bgPanelAnimator;
    // The template starts unfolded.
    EXPECT_TRUE(panel.unfold);
    EXPECT_TRUE(portsShown(panel));
    player.StepFrames(30, kFrame);
    EXPECT_EQ(animator.currentStateName(), "Unfold");
    EXPECT_TRUE(portsShown(panel));

    // Outside the experience the bar keeps its active colour, folded or not.
    panel.setFoldStatus(false);
    EXPECT_FALSE(panel.unfold);
    // The parameter is set together with the flag, but the animator enters the Fold state only on
    // the next frame. The ports are hidden without waiting for it.
    EXPECT_FALSE(animator.GetBool("unfold"));
    EXPECT_FALSE(portsShown(panel));
    // The port is switched off through the container above it, so the check asks about the whole
    // chain of parents and not the port's own flag.
    EXPECT_FALSE(port(panel, 1).gameObject().activeInHierarchy());
    EXPECT_EQ(panel.deviceInfoBar->color, panel.deviceInfoBarActiveColor);
    player.Step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Fold");
    player.StepFrames(30, kFrame);
    // By now the clip has had half a second to play, and nothing in it may bring the ports back.
    EXPECT_FALSE(portsShown(panel));

    AppManager::SetCurrentAppState(AppState::Experience);
    // The panel is already folded, so this call changes nothing but the bar's colour. A repeated
    // call must therefore still do its work, because the colour depends on the app state at that
    // moment.
    panel.setFoldStatus(false);
    EXPECT_EQ(panel.deviceInfoBar->color, panel.deviceInfoBarAInactiveColor);
    panel.setFoldStatus(true);
    EXPECT_EQ(panel.deviceInfoBar->color, panel.deviceInfoBarActiveColor);
    // Unfolding shows the ports at once as well, ahead of the animation.
    EXPECT_TRUE(portsShown(panel));
    EXPECT_TRUE(port(panel, 1).gameObject().activeInHierarchy());
    player.Step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Unfold");
    player.StepFrames(30, kFrame);
    EXPECT_TRUE(portsShown(panel));
}

TEST_F(DevicePanelTest, TheClipEndShowsOrHidesThePortsByItsPlaybackSpeed) {
    DeviceUIManager& panel = setUp(SwitchList);
    Halvorn::engine::Animator& animator = *panel.bgPanelAnimator;
    player.StepFrames(30, kFrame);

    // The animator alone: the ports go when the folding clip ends, not before.
    animator.SetBool("unfold", false);
    // The length in whole frames, rounded down. Checking two frames before the end and two after
    // it leaves room for that rounding and for the frame on which the state changes.
    const int clipFrames = static_cast<int>(PanelTemplates::FoldClipLength / kFrame);
    player.StepFrames(clipFrames - 2, kFrame);
    EXPECT_TRUE(portsShown(panel));
    player.StepFrames(4, kFrame);
    EXPECT_FALSE(portsShown(panel));

    // The unfolding clip plays backwards and shows them when it ends.
    animator.SetBool("unfold", true);
    player.StepFrames(clipFrames - 2, kFrame);
    // The same clip runs from its end to its start here. If its direction were ignored, finishing
    // it would hide the ports instead of showing them.
    EXPECT_FALSE(portsShown(panel));
    player.StepFrames(4, kFrame);
    EXPECT_TRUE(portsShown(panel));
}

TEST_F(DevicePanelTest, SetupCheckMarkShowsTheModelsKind) {
    DeviceUIManager& panel = setUp(SwitchList);
    // The mark is hidden until the first toggle, whichever kind that toggle shows.
    EXPECT_FALSE(panel.setupFlowCheckMarkImg->gameObject().activeSelf());
    // The argument says whether the model is unsupported: false gives the supported mark and
    // colour, true the other pair.
    panel.toggleSetupFlowCheckMark(false);
    EXPECT_TRUE(panel.setupFlowCheckMarkImg->gameObject().activeSelf());
    EXPECT_EQ(panel.setupFlowCheckMarkImg->sprite, panel.supportedCheckMark);
    // The panel keeps its colours as bytes while an image holds floats, so the expected value is
    // converted before comparing.
    EXPECT_EQ(panel.trackerLocatorImg->color,
              Halvorn::engine::Color::FromColor32(panel.supportedColor));
    panel.toggleSetupFlowCheckMark(true);
    EXPECT_EQ(panel.setupFlowCheckMarkImg->sprite, panel.unsupportedCheckMark);
    EXPECT_EQ(panel.trackerLocatorImg->color,
              Halvorn::engine::Color::FromColor32(panel.unsupportedColor));
    // Were both marks the same picture, the sprite checks above could not tell the two calls
    // apart.
    EXPECT_NE(panel.supportedCheckMark, panel.unsupportedCheckMark);
    EXPECT_EQ(panel.TrackerLocatorTrans(), &panel.trackerLocatorImg->transform());
}

TEST_F(DevicePanelTest, FilterDimsEveryPortAndARippleBringsTheLocatedPortBack) {
    DeviceUIManager& panel = setUp(SwitchList);
    player.Step(kFrame);

    // Dimming sets a level and does not multiply. The active indicator goes from 1 to 0.5, the
    // inactive one stays at 0.5 and does not sink to 0.25, and the empty one stays at 0.
    panel.applyFilterVisual(true);
    for (int n = 1; n <= 26; ++n) EXPECT_EQ(panelAlpha(port(panel, n)), 0.5f) << n;
    EXPECT_EQ(indicator(port(panel, 3)), 0.5f);  // active
    EXPECT_EQ(indicator(port(panel, 7)), 0.5f);  // inactive
    EXPECT_EQ(indicator(port(panel, 1)), 0.0f);  // empty

    PortUIManager& active = port(panel, 3);
    // A ripple lifts the dimming from its own port and leaves the neighbours dimmed, so the
    // located port stands out in a filtered panel.
    active.requestLocationRipple(true);
    EXPECT_EQ(panelAlpha(active), 1.0f);
    EXPECT_EQ(indicator(active), 1.0f);
    EXPECT_EQ(panelAlpha(port(panel, 4)), 0.5f);
    ASSERT_EQ(ripples(active).size(), 1u);
    player.Step(kFrame);
    EXPECT_EQ(active.portBlinkAnimator->currentStateName(), "Blink");

    PortUIManager& inactive = port(panel, 7);
    inactive.requestLocationRipple(true);
    EXPECT_EQ(panelAlpha(inactive), 1.0f);
    // Brought back to its own normal level, which for an inactive port is 0.5 and not 1.
    EXPECT_EQ(indicator(inactive), 0.5f);

    // Asking twice keeps one ripple, so that ending the ripple leaves none behind.
    active.requestLocationRipple(true);
    EXPECT_EQ(ripples(active).size(), 1u);
    active.requestLocationRipple(false);
    // The ripple is only marked for destruction at this point. The lookup by name after the next
    // frame shows that it has really gone.
    EXPECT_TRUE(ripples(active).empty());
    player.Step(kFrame);
    EXPECT_EQ(active.portUIGroup->Find("Location Ripple(Clone)"), nullptr);
    EXPECT_EQ(active.portBlinkAnimator->currentStateName(), "Idle");
    // No ripple to end: nothing goes.
    port(panel, 1).requestLocationRipple(false);
    player.Step(kFrame);
    EXPECT_EQ(inactive.portBlinkAnimator->currentStateName(), "Blink");
    // Ending the ripple on ports 3 and 1 must leave the one on port 7 alone, since each port looks
    // after its own.
    EXPECT_EQ(ripples(inactive).size(), 1u);

    // With the filter off, each port returns to the level of its attachment: 1 for active, 0.5 for
    // inactive and 0 for empty.
    panel.applyFilterVisual(false);
    EXPECT_EQ(panelAlpha(port(panel, 4)), 1.0f);
    EXPECT_EQ(indicator(port(panel, 3)), 1.0f);
    EXPECT_EQ(indicator(port(panel, 7)), 0.5f);
    EXPECT_EQ(indicator(port(panel, 1)), 0.0f);
}

TEST_F(DevicePanelTest, RippleOnAFoldedPanelBlinksWhenItsPortIsNextShown) {
    DeviceUIManager& panel = setUp(SwitchList);
    player.Step(kFrame);
    panel.setFoldStatus(false);
    PortUIManager& p = port(panel, 3);
    p.requestLocationRipple(true);
    // An animator on a hidden port does not run, so the request to blink is remembered. The ripple
    // itself is created straight away.
    EXPECT_TRUE(p.pendingBlinkAniBool);
    EXPECT_EQ(ripples(p).size(), 1u);
    player.StepFrames(10, kFrame);
    EXPECT_NE(p.portBlinkAnimator->currentStateName(), "Blink");

    panel.setFoldStatus(true);
    // Showing the ports hands the remembered request to the animator and clears it, so it cannot
    // start a second blink later.
    EXPECT_FALSE(p.pendingBlinkAniBool);
    player.Step(kFrame);
    EXPECT_EQ(p.portBlinkAnimator->currentStateName(), "Blink");

    // Ended while folded: no blink on the next unfold.
    panel.setFoldStatus(false);
    p.requestLocationRipple(false);
    // Ending the ripple has to drop the request too. Otherwise the next unfold would start a blink
    // with no ripple to go with it.
    EXPECT_FALSE(p.pendingBlinkAniBool);
    panel.setFoldStatus(true);
    player.Step(kFrame);
    EXPECT_EQ(p.portBlinkAnimator->currentStateName(), "Idle");
    EXPECT_TRUE(ripples(p).empty());
}

TEST_F(DevicePanelTest, PicturesLoadOnlyWhileThePortsAreShown) {
    const std::string picture = base64Picture(6, 4);
    const std::string list = R"([{"_id":"sw-1","mac":"aa:00:00:00:00:01","model":"FXS24","name":"S",
        "port_table":[{"port_idx":2,"client":{"name":"Cam","mac":"c2","img":")" +
                             picture + R"(","active":true}}]}])";
    DeviceUIManager& panel = spawnPanel();
    // Folded before the device is set, so the ports are hidden when their pictures arrive. The
    // call has to work on a panel without a layout.
    panel.setFoldStatus(false);
    panel.setupDevice(firstDevice(list), "tr-02");
    PortUIManager& p = port(panel, 2);
    // The marker says that no picture has been loaded for this port yet. Meanwhile it shows the
    // fallback for a wired client.
    EXPECT_EQ(p.oldDeviceImgURL, PortUIManager::InvalidImage);
    EXPECT_EQ(p.deviceImg->sprite, RackScene::FallbackImages().ClientWired);

    panel.setFoldStatus(true);
    // Unfolding loads the picture within the call, with no frame in between. The 6 by 4 size shows
    // that it is the one from the list and not the fallback.
    EXPECT_EQ(p.oldDeviceImgURL, picture);
    ASSERT_NE(p.deviceImg->sprite, nullptr);
    ASSERT_NE(p.deviceImg->sprite->texture(), nullptr);
    EXPECT_EQ(p.deviceImg->sprite->texture()->width(), 6);
    EXPECT_EQ(p.deviceImg->sprite->texture()->height(), 4);

    // The same address is not asked for again on the next unfold.
    const auto shown = p.deviceImg->sprite;
    panel.setFoldStatus(false);
    panel.setFoldStatus(true);
    // Loading again would make a new sprite, so getting the same one back shows that the
    // remembered address stopped a second request.
    EXPECT_EQ(p.deviceImg->sprite, shown);

    // A client without a picture: the fallback at once while shown.
    panel.updateDevice(firstDevice(R"([{"_id":"sw-1","mac":"aa:00:00:00:00:01","model":"FXS24",
        "port_table":[{"port_idx":2,"client":{"name":"Cam","mac":"c2","active":true}}]}])"));
    EXPECT_EQ(p.deviceImg->sprite, RackScene::FallbackImages().ClientWired);
    // Empty means that the client has no picture, which is a settled answer. The marker from
    // before would mean that loading is still to come.
    EXPECT_EQ(p.oldDeviceImgURL, "");
}

TEST_F(DevicePanelTest, ANewDeviceListRefreshesThePanelsOfItsDevices) {
    DeviceUIManager& sw = setUp(SwitchList, "tr-01");
    DeviceUIManager& gw = setUp(GatewayList, "tr-02");
    // Has no device, so the update must pass it by without trouble. It is still without an id or a
    // layout at the end.
    DeviceUIManager& unset = spawnPanel();
    player.Step(kFrame);

    // Goes in as a host message and not through a panel, so it tests the way from the message to
    // every open panel. The effects are checked without running a frame.
    send("onSDNDataUpdate", R"([
      {"_id":"sw-1","mac":"aa:00:00:00:00:01","model":"FXS24","name":"Core Switch 2","ip":"10.0.1.2",
       "port_table":[{"port_idx":4,"client":{"name":"New Printer","mac":"p4","active":true}}]},
      {"_id":"other","mac":"aa:00:00:00:00:05","model":"FXGP","name":"Elsewhere"}])");
    EXPECT_EQ(sw.deviceNameText->text(), "Core Switch 2");
    EXPECT_EQ(sw.deviceIPText->text(), "10.0.1.2");
    EXPECT_EQ(port(sw, 4).deviceNameText->text(), "New Printer");
    EXPECT_EQ(indicator(port(sw, 4)), 1.0f);
    // Port 3 had an active client in the first list and is missing from this one, so it is
    // emptied.
    EXPECT_EQ(indicator(port(sw, 3)), 0.0f);
    // The tracker belongs to the panel and not to the device data, so a refresh must not touch it.
    EXPECT_EQ(sw.trackerId, "tr-01");
    // Not in the list: left as it was.
    EXPECT_EQ(gw.deviceNameText->text(), "Gateway");
    EXPECT_EQ(port(gw, 9).deviceNameText->text(), "Fibrenet");
    EXPECT_FALSE(unset.deviceUUID.has_value());
    EXPECT_EQ(unset._portLayout, nullptr);
}

TEST_F(DevicePanelTest, EveryCatalogueModelLaysOutOnePortPanelPerPort) {
    const SupportedDeviceManager& models = *SupportedDeviceManager::Instance();
    ASSERT_NE(models.supportedDevices, nullptr);
    // Walks the whole catalogue, so a newly added model is checked for a matching layout without a
    // new test.
    for (const auto* entry : models.supportedDevices->AllSupportedDevices()) {
        Halvorn::engine::GameObject* object =
            Halvorn::engine::Instantiate(entry->ModelPortLayoutTemplate());
        ASSERT_NE(object, nullptr) << entry->modelBaseID;
        const PortLayout* layout = object->GetComponent<PortLayout>();
        ASSERT_NE(layout, nullptr);
        // Asserted before the loop, which uses the catalogue's port count to index the layout.
        ASSERT_EQ(static_cast<int>(layout->Ports().size()), entry->PortCount())
            << entry->modelBaseID;
        for (int i = 0; i < entry->PortCount(); ++i) {
            const PortUIManager* p = layout->GetPortAtIndex(i);
            ASSERT_NE(p, nullptr) << entry->modelBaseID << " port " << i + 1;
            EXPECT_EQ(p->portNumber, i);
            EXPECT_EQ(p->portType, entry->ports[static_cast<size_t>(i)].type);
            // wanPort counts from 1 and i from 0: for a WAN port of 9, only index 8 may hold the
            // WAN class.
            EXPECT_EQ(dynamic_cast<const WANPortUIManager*>(p) != nullptr, entry->wanPort == i + 1)
                << entry->modelBaseID << " port " << i + 1;
        }
        // Removes the layout at once and not at the end of the frame, since no frame runs in this
        // loop and the layouts would pile up.
        Halvorn::engine::Object::DestroyImmediate(object);
    }
}

TEST_F(DevicePanelTest, HapticTicksAndTheClickSound) {
    HapticFeedbackManager* feedback = HapticFeedbackManager::Instance();
    AudioManager* sound = AudioManager::Instance();
    ASSERT_NE(feedback, nullptr);
    ASSERT_NE(sound, nullptr);

    feedback->tic();
    feedback->tac();
    // tic gives the stronger impulse and tac the lighter one. Comparing the whole list also checks
    // their order and that nothing else was played.
    EXPECT_EQ(haptics->impulses, (std::vector<Halvorn::engine::HapticImpulse>{
                                     Halvorn::engine::HapticImpulse::MediumImpact,
                                     Halvorn::engine::HapticImpulse::LightImpact}));

    sound->tac();
    EXPECT_EQ(audio->played, std::vector<std::string>{"click"});
    // The sound plays on a child object made for it. It has to be gone two frames later, or each
    // click would leave an object behind.
    EXPECT_EQ(sound->transform().childCount(), 1);
    player.StepFrames(2, kFrame);
    EXPECT_EQ(sound->transform().childCount(), 0);
    // Removing the child must not play the sound a second time.
    EXPECT_EQ(audio->played.size(), 1u);
}

}  // namespace
