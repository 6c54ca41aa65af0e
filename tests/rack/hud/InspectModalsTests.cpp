// The inspection canvas's flow and modals in the composed rack scene: flow switching and the
// named modals with automatic unfolding, the confirmation dialog (cancel, delete with the host
// request and the reload, exit), search result rows filled from the rack's search, a row tap
// locating its client with the ripple banner, and the scanned-device entry.
#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/SceneFeaturePoints.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/hud/FilterClientUIManager.hpp"
#include "rack/hud/FilterDeviceTitleUIManager.hpp"
#include "rack/hud/InspectModelManager.hpp"
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"
#include "rack/hud/LocalUIFlowManager.hpp"
#include "rack/hud/ModalTemplates.hpp"
#include "rack/hud/ResetButtonController.hpp"
#include "rack/hud/RippleEffectUIController.hpp"
#include "rack/hud/SpatialRecordUIManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/scene/PanelTemplates.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Halvorn::engine::Vector3;
using Halvorn::VazizuvIR::CalibrationManager;
using Halvorn::VazizuvIR::FilterClientUIManager;
using Halvorn::VazizuvIR::FilterDeviceTitleUIManager;
using Halvorn::VazizuvIR::Inspect_LayoutAdjustManager;
using Halvorn::VazizuvIR::InspectModelManager;
using Halvorn::VazizuvIR::LocalUIFlowManager;
using Halvorn::VazizuvIR::ModalTemplates;
using Halvorn::VazizuvIR::PanelTemplates;
using Halvorn::VazizuvIR::RackDevicesManager;
using Halvorn::VazizuvIR::RippleEffectUIController;
using Halvorn::VazizuvIR::SearchResult;
using Halvorn::VazizuvIR::SpatialRecordManager;
using Halvorn::VazizuvIR::SpatialRecordUIManager;
using Halvorn::VazizuvIR::TrackerSeeds;
using FlowState = LocalUIFlowManager::FlowState;

// A switch with two clients and a downstream device, and a gateway with its ISP; a third device
// of the network is not in the stored rack.
const std::string kDevices = R"([
 {"_id":"sw","mac":"AA:01","model":"FXS24","name":"Core Switch","ip":"10.0.0.2","port_table":[
   {"port_idx":3,"client":{"name":"Office NAS","mac":"c3","model":"NAS","active":true}},
   {"port_idx":5,"client":{"name":"Reception Printer","mac":"c5","active":true}},
   {"port_idx":7,"device":{"_id":"ap","name":"Lobby AP","mac":"e7","model":"FXAP","active":true}}]},
 {"_id":"gw","mac":"AA:02","model":"FXGP","name":"Gateway","ip":"10.0.0.1","port_table":[
   {"port_idx":1,"isp":{"name":"Northwind Fibre","icon":""}},
   {"port_idx":2,"isp":{"name":"Backup LTE","icon":""}}]},
 {"_id":"x","mac":"AA:09","model":"FXS24","name":"Closet Switch","port_table":[
   {"port_idx":1,"client":{"name":"Office Camera","mac":"c9"}}]}])";

// Joins raw string pieces into one JSON record. It ties AA:01 to the first seed of the pool and
// AA:02 to the second, with the gateway 0.1 below the switch on y. AA:09 must stay out, because
// the search test counts on its camera not being found.
std::string storedRecord() {
    return R"({"name":"AR_SR_1","devices":[{"mac":"AA:01","tracker_seed":")" +
           std::string(TrackerSeeds::SeedPool[0]) +
           R"(","position":{"x":0.0,"y":0.0,"z":0.0}},{"mac":"AA:02","tracker_seed":")" +
           std::string(TrackerSeeds::SeedPool[1]) + R"(","position":{"x":0.0,"y":-0.1,"z":0.0}}]})";
}

// The ripple banner the HUD would show for a location.
RippleEffectUIController* gBanner = nullptr;
// Points at a vector local to the row-tapping test. It lives at file level because the subscribed
// lambda captures nothing, and the fixture's destructor resets it so that no pointer to a dead
// vector is left.
std::vector<std::string>* gBannerCalls = nullptr;

// Fixture for the inspection canvas on top of the rack scene. A test first calls loadAndStart or
// resumeRack, then buildCanvas. The pointers, comps and flow hold nothing useful before
// buildCanvas has run.
struct InspectModalsTest : halvorn_test::RackSceneTest {
    InspectModalsTest() : install(std::make_shared<Halvorn::engine::SceneFeaturePoints>()) {}
    ~InspectModalsTest() override {
        // The HUD hooks are static and would outlive the test. The exit test expects to start
        // without a SuspendAR hook, and the row-tapping test leaves a hook that hands out a banner
        // of its own canvas.
        InspectModelManager::HUD::Clear();
        gBanner = nullptr;
        gBannerCalls = nullptr;
    }

    // The rack scene resumed from the stored record, in Experience with both panels placed.
    void resumeRack() {
        loadAndStart();
        // The device list goes in before the record and gets a frame of its own. The record names
        // devices only by MAC, while their models, names and ports come from this list.
        ASSERT_TRUE(send("onSDNDataUpdate", kDevices));
        player.Step();
        ASSERT_TRUE(send("onSpatialRecordUpdate", storedRecord()));
        auto* cloud = Halvorn::engine::GameObject::Create("Point Cloud")
                          ->AddComponent<Halvorn::engine::ARPointCloud>();
        // Five hundred value-initialised points, so they all share the same coordinates.
        cloud->SetPositions(std::vector<Vector3>(500));
        // The wait is capped at 600 frames, so a calibration that never completes ends in the
        // failed state check below instead of an endless loop.
        for (int i = 0; i < 600 && !CalibrationManager::Instance()->calibrated; ++i) player.Step();
        // Runs 0.1 s past the hand-over delay, so the state check does not sit right on the edge
        // of it.
        player.RunFor(CalibrationManager::HandOverDelay + 0.1);
        ASSERT_EQ(AppManager::CurrentAppState(),
                  AppState::Calibration_ScanPatternReturn_ExistingRack);
        // Locating tracker "tr-00" must return an object, and one frame later the app has moved on
        // to Experience. The ASSERT macros return from the enclosing function, so this helper has
        // to stay void.
        ASSERT_NE(SpatialRecordManager::Instance()->locateTrackerRelativePos(
                      "tr-00", PanelTemplates::DevicePanel(), {0, 1, 1}, {}),
                  nullptr);
        player.Step();
        ASSERT_EQ(AppManager::CurrentAppState(), AppState::Experience);
    }

    // An inspection canvas with a plain view and the modal flow.
    void buildCanvas() {
        canvas = Halvorn::engine::GameObject::Create("Inspection UI", nullptr, true);
        layout = canvas->AddComponent<Inspect_LayoutAdjustManager>();
        plain = Halvorn::engine::GameObject::Create("Inspect UI", &canvas->transform(), true);
        // Puts the modal layer on the canvas with the plain view as its counterpart, and fills
        // comps on the way. listResults later adds its rows under comps.searchResultTrans, so it
        // cannot run before this.
        flow = ModalTemplates::BuildInspectFlow(*canvas, *plain, layout, comps, false);
        player.Step();
    }

    // The layer is the object that carries the InspectModelManager, so its activeSelf tells
    // whether the modals are showing at all.
    Halvorn::engine::GameObject* modals() const { return &flow.inspectModelManager->gameObject(); }
    // Looks a modal up by name under the layer. Closed modals must be found too, since the tests
    // read activeSelf on them. An unknown name gives null.
    Halvorn::engine::GameObject* child(std::string_view name) const {
        Halvorn::engine::Transform* t = modals()->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    }
    static Halvorn::engine::Button* findButton(Halvorn::engine::GameObject& root,
                                               std::string_view name) {
        // Matches the object's name, not the caption, and the first match wins. In the exit test
        // the caption reads "Exit" while the button is still found as "Confirm".
        for (auto* b : root.GetComponentsInChildren<Halvorn::engine::Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    Halvorn::engine::Button* button(std::string_view name) const {
        return findButton(*canvas, name);
    }
    // Goes through the singleton on every call instead of keeping a pointer, because a scene
    // reload can put another instance in its place.
    bool autoToggle() const { return RackDevicesManager::Instance()->autoDeviceToggle; }

    // The rows of search results, the way the HUD lists them.
    std::vector<std::string> listResults(const std::optional<std::string>& filter) {
        // Works on a copy of the child list, because destroying a row changes the parent's
        // children during the loop. The immediate form clears the old rows before new ones go in,
        // so a later component lookup does not find them.
        const std::vector<Halvorn::engine::Transform*> old = comps.searchResultTrans->children();
        for (Halvorn::engine::Transform* row : old)
            Halvorn::engine::Object::DestroyImmediate(&row->gameObject());
        std::vector<std::string> rows;
        for (const SearchResult& result :
             Halvorn::VazizuvIR::LocalDB::Instance()->getSearchResult(filter)) {
            // Every result gives one title row, followed by one row per port under the same
            // parent. The title is read back from the widget, and the "# " mark tells it apart
            // from port rows in the returned list.
            auto* title = Halvorn::engine::Instantiate(ModalTemplates::DeviceTitleRow(),
                                                       comps.searchResultTrans)
                              ->GetComponent<FilterDeviceTitleUIManager>();
            title->setDeviceTitle(result.name.value_or(""));
            rows.push_back("# " + title->deviceTitle->text());
            // This is the MAC of the device that owns the port, not of what is plugged in. For the
            // NAS on port 3 it is AA:01, while the row's own MAC is c3. A missing MAC becomes an
            // empty string.
            const std::string nest = result.mac.value_or("");
            for (const auto& port : result.ports) {
                auto* row = Halvorn::engine::Instantiate(ModalTemplates::ClientResultRow({}),
                                                         comps.searchResultTrans)
                                ->GetComponent<FilterClientUIManager>();
                // A port is shown as one kind, tried in the order ISP, device, client. An ISP has
                // no MAC, so an empty one is passed, and the picture key then falls back to the
                // name.
                if (port->isp)
                    row->setClientData(nest, "", std::string(port->isp->name.value_or("")),
                                       std::string(port->isp->icon.value_or("")), port->port_idx);
                else if (port->device)
                    row->setClientData(nest, std::string(port->device->mac.value_or("")),
                                       std::string(port->device->name.value_or("")),
                                       std::string(port->device->img.value_or("")), port->port_idx);
                else if (port->client)
                    row->setClientData(nest, std::string(port->client->mac.value_or("")),
                                       std::string(port->client->name.value_or("")),
                                       std::string(port->client->img.value_or("")), port->port_idx);
                // Reads the row's own fields rather than the search result, so the text also
                // proves what setClientData stored. The NAS on port 3 gives "Office NAS @AA:01:3".
                rows.push_back(row->title->text() + " @" + row->nestMac + ":" +
                               std::to_string(row->portIdx));
            }
        }
        return rows;
    }

    // Held as a member, so the feature point backend is in place from before the test body loads
    // the scene until the fixture goes.
    Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> install;
    // Null until buildCanvas. The fixture does not delete these objects itself.
    Halvorn::engine::GameObject* canvas = nullptr;
    Halvorn::engine::GameObject* plain = nullptr;
    Inspect_LayoutAdjustManager* layout = nullptr;
    // Passed to BuildInspectFlow, which stores the parts of the canvas that the helpers and tests
    // reach for.
    Halvorn::VazizuvIR::DynamicalInspectUIComps comps;
    ModalTemplates::InspectFlow flow;
};

TEST_F(InspectModalsTest, FlowStatesAndNamedModalsSwitchTheLayerAndAutomaticUnfolding) {
    loadAndStart();
    buildCanvas();
    // The layout manager and comps must refer to the same managers that the returned flow holds,
    // or later steps would act on different objects.
    EXPECT_EQ(layout->localUIFlowManager, flow.localUIFlowManager);
    EXPECT_EQ(comps.inspectModelManager, flow.inspectModelManager);
    // Pins the numeric values, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int32_t>(FlowState::InspectUI), 0);
    EXPECT_EQ(static_cast<int32_t>(FlowState::Modals), 1);

    // The two views exclude each other: each state shows one and hides the other, in both
    // directions.
    flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_TRUE(modals()->activeSelf());
    flow.localUIFlowManager->loadFlowUI(FlowState::InspectUI);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_FALSE(modals()->activeSelf());

    // Settings button: flow Modals, "Settings" open, options shown.
    RackDevicesManager::Instance()->setAutoDeviceToggle(true);
    flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
    flow.inspectModelManager->setActiveModal("Settings");
    flow.inspectModelManager->toggleOptions(true);
    EXPECT_TRUE(modals()->activeSelf());
    EXPECT_TRUE(child("Settings")->activeSelf());
    EXPECT_FALSE(child("Filter")->activeSelf());
    // activeInHierarchy also requires the parents to be active, so this proves the options can
    // really be seen and not just that their own flag is set.
    EXPECT_TRUE(flow.inspectModelManager->options->activeInHierarchy());
    // The flag was set to true just before the modal was opened, so false here comes from the
    // modal calls and not from a default.
    EXPECT_FALSE(autoToggle());

    // Switching to "Filter" leaves exactly that modal open.
    flow.inspectModelManager->setActiveModal("Filter");
    EXPECT_FALSE(child("Settings")->activeSelf());
    EXPECT_TRUE(child("Filter")->activeSelf());
    EXPECT_FALSE(autoToggle());

    // Closing with none, and naming a modal that does not exist, both close the whole layer.
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>("Nope")}) {
        SCOPED_TRACE(name.value_or("<none>"));
        // The layer is reopened in each pass because the previous one closed it. "Settings" is
        // opened first so that there is a modal to close.
        flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
        flow.inspectModelManager->setActiveModal("Settings");
        flow.inspectModelManager->setActiveModal(name);
        EXPECT_FALSE(modals()->activeSelf());
        EXPECT_TRUE(plain->activeSelf());
        EXPECT_FALSE(child("Settings")->activeSelf());
        EXPECT_FALSE(child("Filter")->activeSelf());
        // Leaving the layer hands automatic unfolding back, the reverse of what opening a modal
        // did.
        EXPECT_TRUE(autoToggle());
    }
}

TEST_F(InspectModalsTest, CancellingTheDeleteConfirmationLeavesTheRecordAndResetsTheTexts) {
    // A resumed rack is needed here, because the end of the test checks that its record is still
    // loaded.
    resumeRack();
    buildCanvas();
    flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
    flow.inspectModelManager->setActiveModal("Settings");
    flow.inspectModelManager->toggleOptions(true);
    InspectModelManager& m = *flow.inspectModelManager;

    // The click only fills in the dialog and keeps the action in settingDelegate. Nothing runs
    // until executePendingSetting is told to go ahead.
    ASSERT_TRUE(button("Delete AR Rack")->Click());
    EXPECT_TRUE(m.confirmationModel->activeInHierarchy());
    EXPECT_EQ(m.settingConfirmTitle->text(), "Delete AR Rack?");
    EXPECT_EQ(m.settingConfirmDescription->text(),
              "This will delete your AR rack configuration. You will need to rescan the QR codes "
              "to setup again.");
    EXPECT_EQ(m.confirmButtonText->text(), "Delete AR Rack");

    // Drops the calls made while resuming the rack, so the empty list below speaks for Cancel
    // alone.
    host.calls.clear();
    ASSERT_TRUE(button("Cancel")->Click());
    EXPECT_TRUE(host.calls.empty());
    // Checks the dialog's own flag, since the layer around it stays open and only the dialog must
    // close.
    EXPECT_FALSE(m.confirmationModel->activeSelf());
    // The texts go back to their placeholders, so the wording of a cancelled action does not
    // linger for the next one.
    EXPECT_EQ(m.settingConfirmTitle->text(), "Title");
    EXPECT_EQ(m.settingConfirmDescription->text(), "Description");
    EXPECT_EQ(m.confirmButtonText->text(), "Confirm");
    // Cancelling must also drop the waiting action. If it stayed, the later confirm call in this
    // test would delete the rack.
    EXPECT_FALSE(m.settingDelegate);
    EXPECT_TRUE(SpatialRecordManager::Instance()->HasLoadedRecord());
    // Still in the modal layer.
    EXPECT_TRUE(modals()->activeSelf());

    // Confirming with nothing waiting only hides the dialog.
    m.executePendingSetting(true);
    EXPECT_TRUE(host.calls.empty());
    // Together with the empty host list this covers both confirmable actions: a delete would have
    // called the host, and an exit would have requested a quit.
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
}

TEST_F(InspectModalsTest, ConfirmedDeleteAsksTheHostAndReloadsTheScene) {
    resumeRack();
    buildCanvas();
    flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
    flow.inspectModelManager->setActiveModal("Settings");
    flow.inspectModelManager->toggleOptions(true);

    // A handle that turns false once its object is destroyed. It is how the test notices that the
    // old scene has gone.
    Halvorn::engine::Ref<SpatialRecordManager> before = SpatialRecordManager::Instance();
    host.calls.clear();
    // Starts capturing before the clicks, since the message is logged while Confirm is handled.
    Halvorn::engine::LogCapture log;
    ASSERT_TRUE(button("Delete AR Rack")->Click());
    ASSERT_TRUE(button("Confirm")->Click());
    // Compares the whole list, so a second request or any other host call would fail as well.
    ASSERT_EQ(host.names(), std::vector<std::string>{"delete_spatial_record"});
    EXPECT_EQ(host.calls[0].payload, "");
    EXPECT_TRUE(log.contains("---- Delete Spatial Record! ----"));
    // The dialog closes and resets at once, without waiting for the delayed reload.
    EXPECT_FALSE(flow.inspectModelManager->confirmationModel->activeSelf());
    EXPECT_EQ(flow.inspectModelManager->settingConfirmTitle->text(), "Title");
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());

    // The scene reloads 1.5 s later.
    player.RunFor(1.4);
    // At 1.4 s the old manager must still be alive, which shows that the reload is delayed and
    // does not happen in the click.
    EXPECT_TRUE(before);
    // Brings the total to 1.6 s, just past the 1.5 s delay, so the two runs bracket the moment of
    // the reload.
    player.RunFor(0.2);
    EXPECT_FALSE(before);
    // The reloaded scene has to bring its own manager, so the singleton must not be left null
    // after the old one is gone.
    EXPECT_NE(SpatialRecordManager::Instance(), nullptr);
    // The fresh scene has started over: it is asking for the device list again.
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
}

TEST_F(InspectModalsTest, ConfirmedExitQuitsThroughTheHUDOrDirectly) {
    loadAndStart();
    buildCanvas();
    flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
    flow.inspectModelManager->setActiveModal("Settings");
    InspectModelManager& m = *flow.inspectModelManager;

    // Without the HUD's hook the application quits directly.
    host.calls.clear();
    Halvorn::engine::LogCapture log;
    // Arms the exit in the same way as the delete: the dialog gets its texts, and no quit is
    // requested until Confirm.
    ASSERT_TRUE(button("Exit AR")->Click());
    EXPECT_EQ(m.settingConfirmTitle->text(), "Exit AR Mode?");
    EXPECT_EQ(
        m.settingConfirmDescription->text(),
        "\nYou will leave the current tracking session.\n\nAre you sure you want to proceed?");
    EXPECT_EQ(m.confirmButtonText->text(), "Exit");
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
    ASSERT_TRUE(button("Confirm")->Click());
    EXPECT_TRUE(Halvorn::engine::Application::quitRequested());
    EXPECT_TRUE(log.contains("---- Request suspend AR mode! ----"));
    // Unlike the delete, the exit sends nothing to the host.
    EXPECT_TRUE(host.calls.empty());

    // With the hook, the HUD ends AR.
    static int suspended;
    // The counter is static so that the lambda can use it without a capture. It is zeroed by hand
    // because a static keeps its value if the test is repeated in one process.
    suspended = 0;
    // The quit flag is already true from the first half and can prove nothing here, so the counter
    // tells whether the hook was called.
    InspectModelManager::HUD::SuspendAR = [] { ++suspended; };
    // Arms the exit directly, without going through the button.
    m.pendingExitAR();
    m.executePendingSetting(true);
    EXPECT_EQ(suspended, 1);
    // The action ran once and is gone.
    m.executePendingSetting(true);
    EXPECT_EQ(suspended, 1);
}

TEST_F(InspectModalsTest, SearchRowsListTheRackAttachmentsByTheTypedText) {
    resumeRack();
    buildCanvas();
    struct Case {
        std::optional<std::string> filter;
        std::vector<std::string> rows;
    };
    // The unfiltered list: devices in order, each followed by its ports in port table order.
    // Closet Switch and its camera are missing because AA:09 is not in the record.
    const std::vector<std::string> all = {
        "# Core Switch",      "Office NAS @AA:01:3", "Reception Printer @AA:01:5",
        "Lobby AP @AA:01:7",  "# Gateway",           "Northwind Fibre @AA:02:1",
        "Backup LTE @AA:02:2"};
    // No filter, an empty one and blanks alone list everything. Other text is trimmed and compared
    // without regard to case, so "  PRINTER " finds "Reception Printer". A device title appears
    // only above ports that match, so "fibre" leaves out the switch.
    const std::vector<Case> cases = {
        {std::nullopt, all},
        {"", all},
        {"   ", all},
        {"office", {"# Core Switch", "Office NAS @AA:01:3"}},
        {"  PRINTER ", {"# Core Switch", "Reception Printer @AA:01:5"}},
        {"fibre", {"# Gateway", "Northwind Fibre @AA:02:1"}},
        // The switch that is not in the stored rack is never searched.
        {"camera", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.value_or("<none>"));
        // listResults clears the rows of the previous case first, so the cases do not add up.
        EXPECT_EQ(listResults(c.filter), c.rows);
    }
    // Each ISP row keeps its own picture key, and a client row its MAC.
    auto rows =
        comps.searchResultTrans->gameObject().GetComponentsInChildren<FilterClientUIManager>(true);
    // The last case, "camera", left the list empty, so it is filled again without a filter and the
    // rows are then fetched anew.
    listResults("");
    rows =
        comps.searchResultTrans->gameObject().GetComponentsInChildren<FilterClientUIManager>(true);
    // Seven lines less the two titles, which carry a different component: three ports on the
    // switch and two ISPs on the gateway.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(FilterClientUIManager::imageKey(rows[0]->portMac, rows[0]->clientName), "c3");
    // A client is keyed by its MAC, c3 for the NAS. The ISP rows have an empty MAC, so the name is
    // the key, which keeps the two ISPs apart.
    EXPECT_EQ(FilterClientUIManager::imageKey(rows[3]->portMac, rows[3]->clientName),
              "Northwind Fibre");
    EXPECT_EQ(FilterClientUIManager::imageKey(rows[4]->portMac, rows[4]->clientName), "Backup LTE");
}

TEST_F(InspectModalsTest, TappingAClientRowLocatesItWithTheBannerUntilCancelled) {
    resumeRack();
    buildCanvas();
    // Set before the handler is subscribed, because the lambda reaches the banner through this
    // pointer.
    gBanner = flow.rippleEffectUIController;
    std::vector<std::string> bannerCalls;
    gBannerCalls = &bannerCalls;
    // In place of the HUD's own handler.
    RackDevicesManager::HUD::enableRippleBanner.Clear();
    RackDevicesManager::HUD::enableRippleBanner.Subscribe([](bool enable, const std::string& name) {
        // Records the direction and the name in one string, so a single comparison checks both
        // what was asked and how often.
        gBannerCalls->push_back((enable ? "show " : "hide ") + name);
        gBanner->SetDeviceText(name);
        gBanner->Enable(enable);
    });
    RippleEffectUIController& banner = *flow.rippleEffectUIController;
    EXPECT_FALSE(banner.container->activeSelf());  // hidden from the start

    flow.localUIFlowManager->loadFlowUI(FlowState::Modals);
    flow.inspectModelManager->setActiveModal("Filter");
    listResults("printer");
    // "printer" leaves one port row, so the first one found is Reception Printer.
    auto* row =
        comps.searchResultTrans->gameObject().GetComponentInChildren<FilterClientUIManager>(true);
    ASSERT_NE(row, nullptr);
    Halvorn::engine::LogCapture log;
    ASSERT_TRUE(row->gameObject().GetComponent<Halvorn::engine::Button>()->Click());
    EXPECT_TRUE(log.contains("FilterClientUIManager requestLocation"));
    EXPECT_EQ(bannerCalls, std::vector<std::string>{"show Reception Printer"});
    EXPECT_TRUE(banner.container->activeSelf());
    EXPECT_EQ(banner.deviceText->text(), "Reception Printer");
    RackDevicesManager& rack = *RackDevicesManager::Instance();
    EXPECT_FALSE(rack.autoDeviceToggle);
    // While a client is being located the rack holds both the rippling port and the device
    // unfolded for it.
    ASSERT_TRUE(rack.cntRipplePortUIManager);
    ASSERT_TRUE(rack.cntUnfoldDeviceManager);
    // The unfolded device is the switch that owns port 5, AA:01, and not the printer's own MAC,
    // c5.
    EXPECT_EQ(rack.cntUnfoldDeviceManager->deviceMacAddr, "AA:01");

    // Hiding the options panel hides the banner too (the HUD's banner when its hook is set).
    static RippleEffectUIController* hookBanner;
    hookBanner = &banner;
    // The hook returns the RippleBanner base, hence the cast. The pointer is static so that the
    // lambda needs no capture.
    InspectModelManager::HUD::RippleEffectUIController = [] {
        return static_cast<Halvorn::VazizuvIR::RippleBanner*>(hookBanner);
    };
    flow.inspectModelManager->toggleOptions(false);
    EXPECT_FALSE(banner.container->activeSelf());
    // Hiding the banner does not end the search by itself. This call is what releases the rippling
    // port.
    rack.cancelRippleClient();
    EXPECT_FALSE(rack.cntRipplePortUIManager);
    // The subscribed lambda writes to the vector local to this test, so it must be removed before
    // that vector goes out of scope.
    RackDevicesManager::HUD::enableRippleBanner.Clear();
}

TEST_F(InspectModalsTest, BannerNamesAreCutToTwentyFiveUnitsAndEmptyKeepsThePrevious) {
    loadAndStart();
    buildCanvas();
    RippleEffectUIController& banner = *flow.rippleEffectUIController;
    // Letters A to Y are the first 25, so Z and the digits are dropped.
    banner.SetDeviceText("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");  // 30 characters
    EXPECT_EQ(banner.deviceText->text(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // An empty name is ignored and does not blank the banner, so the cut text from before is still
    // there.
    banner.SetDeviceText("");
    EXPECT_EQ(banner.deviceText->text(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Counted in UTF-16 units: "é" is one, an emoji two; a pair is never split.
    struct Case {
        std::string in, out;
    };
    // 24 letters and "é" make 25 units, so "bc" is dropped. 23 letters and an emoji also make 25,
    // so "b" goes. 24 letters and an emoji make 26, and since half a pair may not stay, the whole
    // emoji goes and 24 letters remain.
    const std::vector<Case> cases = {
        {std::string(24, 'a') + "\xC3\xA9" + "bc", std::string(24, 'a') + "\xC3\xA9"},
        {std::string(23, 'a') + "\xF0\x9F\x98\x80" + "b",
         std::string(23, 'a') + "\xF0\x9F\x98\x80"},
        {std::string(24, 'a') + "\xF0\x9F\x98\x80", std::string(24, 'a')},
        {"Short", "Short"},
    };
    // One banner serves all cases. This works because no input is empty, so each call replaces the
    // previous text.
    for (const Case& c : cases) {
        banner.SetDeviceText(c.in);
        EXPECT_EQ(banner.deviceText->text(), c.out) << c.in;
    }
}

TEST_F(InspectModalsTest, ScannedDeviceEntryMarksUnsupportedModels) {
    loadAndStart();
    Halvorn::engine::GameObject* list = Halvorn::engine::GameObject::Create("List", nullptr, true);
    auto* entry =
        Halvorn::engine::Instantiate(ModalTemplates::ScannedDeviceEntry({}), &list->transform())
            ->GetComponent<SpatialRecordUIManager>();
    ASSERT_NE(entry, nullptr);
    // The last argument marks the model as unsupported. With false the model is shown as it is and
    // the success bullet is used.
    entry->updateRecordUI("FXS24", "AA:01", "", false);
    EXPECT_EQ(entry->deviceModel->text(), "FXS24");
    EXPECT_EQ(entry->deviceMacAddr->text(), "AA:01");
    EXPECT_EQ(entry->checkMarkImg->sprite, entry->bulletSuccess);
    entry->updateRecordUI("ZZ-9", "AA:07", "", true);
    // text() keeps the size tag of the suffix, while plainText() gives what is left without the
    // markup.
    EXPECT_EQ(entry->deviceModel->text(), "ZZ-9 <size=16>(Unsupported)</size>");
    EXPECT_EQ(entry->deviceModel->plainText(), "ZZ-9 (Unsupported)");
    EXPECT_EQ(entry->checkMarkImg->sprite, entry->bulletError);
    // Without this, the two sprite checks could both pass with one and the same picture.
    EXPECT_NE(entry->bulletError, entry->bulletSuccess);

    // A reset button in a template never shows.
    Halvorn::engine::Ref<Halvorn::engine::GameObject> reset =
        Halvorn::engine::GameObject::Create("Reset");
    // The controller removes the object it sits on, so the handle is empty after two frames.
    reset->AddComponent<Halvorn::VazizuvIR::ResetButtonController>();
    player.StepFrames(2);
    EXPECT_FALSE(reset);
}

}  // namespace
