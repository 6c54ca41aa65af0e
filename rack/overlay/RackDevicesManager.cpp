/*
 * Keeps the list of registered device panels and decides which one is unfolded. Each frame the
 * panel whose locator is nearest the scan window is chosen, and a different one must hold a clear
 * lead for several frames before it replaces the unfolded one. Locating a client suspends this
 * automatic choice until the ripple is cancelled. The list holds references that can turn null, so
 * each walk over it checks them. The user interface is told of changes through the HUD events.
 */
#include "rack/overlay/RackDevicesManager.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/CameraProjection.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/ui/Image.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/overlay/AudioManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/HapticFeedbackManager.hpp"
#include "rack/overlay/PortUIManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

// The events are static, so their handlers would otherwise outlive the manager that raises them.
void RackDevicesManager::HUD::Clear() {
    appendSpatialRecord.Clear();
    toggleDoneButtonReady.Clear();
    updateCntDeviceInfo.Clear();
    toggleChangeDeviceButton.Clear();
    showInspectUI.Clear();
    hideSearchResultPanel.Clear();
    enableRippleBanner.Clear();
}

RackDevicesManager::RackDevicesManager()
    : scanWindowCenter{static_cast<float>(engine::Screen::width()) * 0.5f,
                       static_cast<float>(engine::Screen::height()) * 0.5f} {}

void RackDevicesManager::Awake() {
    Singleton::Awake();
    // An instance that did not become the singleton must not subscribe, or each reload would be
    // handled twice. Its registered_ stays false, so OnDestroy has nothing to undo.
    if (Instance() != this) return;
    registered_ = true;
    SpatialRecordManager::setAutoDeviceToggle.Subscribe(this,
                                                        &RackDevicesManager::setAutoDeviceToggle);
    LocalDB::devicesReloaded.Subscribe(this, &RackDevicesManager::refreshPanels);
}

void RackDevicesManager::refreshPanels(const DeviceList& devices) {
    std::vector<LocalDB::DevicePanelEntry> panels;
    for (const engine::Ref<DeviceUIManager>& ref : rackDevicesUIList) {
        DeviceUIManager* panel = ref.get();
        // A panel that was never set up has no deviceUUID and is passed over.
        if (!panel || panel->destroyRequested()) continue;
        // The callback holds a reference instead of the raw pointer and looks it up again when
        // called, so a panel that has gone by then is skipped.
        panels.push_back({panel->deviceUUID, [target = engine::Ref<DeviceUIManager>(panel)](
                                                 const std::shared_ptr<const DeviceData>& device) {
                              if (DeviceUIManager* live = target.get()) live->updateDevice(device);
                          }});
    }
    if (!panels.empty()) LocalDB::refreshDevicePanels(panels, devices);
}

void RackDevicesManager::OnDestroy() {
    if (registered_) {
        SpatialRecordManager::setAutoDeviceToggle.Unsubscribe(
            this, &RackDevicesManager::setAutoDeviceToggle);
        LocalDB::devicesReloaded.Unsubscribe(this, &RackDevicesManager::refreshPanels);
    }
    Singleton::OnDestroy();
}

// ---- registration ----

void RackDevicesManager::registerRackDevice(DeviceUIManager* panel,
                                            const std::shared_ptr<const DeviceData>& deviceData,
                                            bool unSupported) {
    if (!panel) return;
    AppManagerBase::LogVerbose("registerRackDevice " + (deviceData ? deviceData->ToString() : ""));
    // Panels join the list outside the set-up flow too, since refreshing, unfolding and locating
    // all search it.
    rackDevicesUIList.emplace_back(panel);

    SpatialRecordManager* records = SpatialRecordManager::Instance();
    if (!records || !records->setupFlow) return;

    panel->toggleSetupFlowCheckMark(unSupported);
    // Reads the panel's own strings, so setupDevice must have stored them before it registers.
    HUD::appendSpatialRecord.Raise(panel->deviceModel, panel->deviceMacAddr, panel->deviceImgUrl,
                                   unSupported);
    // Unsupported devices are listed, but never enter the record.
    if (unSupported) return;

    records->appendRecord(deviceData, panel->trackerId.value_or(""), panel->transform().position());
    panel->setFoldStatus(false);
    // Asked after appendRecord, so that the answer takes the new device into account.
    HUD::toggleDoneButtonReady.Raise(records->HasAnyWorkingRecordDevices());
}

// ---- unfolding ----

void RackDevicesManager::unfoldSingleRackDevice(std::string_view mac) {
    // An empty MAC returns before the loop, which would otherwise fold every panel that has a
    // different MAC or none. locateClient can pass one for a panel without a MAC.
    if (mac.empty()) return;
    for (const engine::Ref<DeviceUIManager>& ref : rackDevicesUIList) {
        DeviceUIManager* panel = ref.get();
        if (!panel) continue;
        if (panel->deviceMacAddr && *panel->deviceMacAddr == mac) {
            panel->setFoldStatus(true);
            cntUnfoldDeviceManager = panel;
            HUD::updateCntDeviceInfo.Raise(panel->deviceName, panel->deviceIP);
        } else {
            // Folding all other panels in the same pass leaves only panels with the requested MAC
            // open.
            panel->setFoldStatus(false);
        }
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->tac();
    if (HapticFeedbackManager* haptics = HapticFeedbackManager::Instance()) haptics->tac();
}

// Returns the MAC of the panel whose projected locator is nearest the scan window centre, and sets
// allowButtonToggle as a side effect. The result is a view into that panel's deviceMacAddr, so it
// must be used before that string changes or the panel goes.
std::optional<std::string_view> RackDevicesManager::getClosestDeviceVia2DCoord(int32_t threshhold) {
    const engine::Vector2 screenCorner{static_cast<float>(engine::Screen::width()),
                                       static_cast<float>(engine::Screen::height())};
    const engine::Vector2 c = scanWindowCenter;

    // The first bound: from the unfolded panel's locator as it stands in the world (not projected),
    // or from the screen's far corner.
    engine::Vector2 r = screenCorner;
    if (const DeviceUIManager* unfolded = cntUnfoldDeviceManager.get())
        if (const engine::Transform* locator = unfolded->TrackerLocatorTrans()) {
            const engine::Vector3 world = locator->position();
            r = engine::Vector2{world.x, world.y};
        }
    // Candidates must be nearer than this bound. With nothing unfolded, a 600 by 800 screen, the
    // centre at (300, 400) and a threshold of 50, the corner is 500 away and the bound is 450: a
    // locator at 460 is ignored, and one at 120 beats one at 200.
    const float b1 = engine::Vector2::Distance(r, c) - static_cast<float>(threshhold);

    // The far corner stands for "nothing found": its x equals the screen width, so it fails the
    // on-screen test below. A missing camera ends the same way.
    engine::Vector2 best = screenCorner;
    std::optional<std::string_view> bestMac;
    if (const engine::Camera* camera = AppManagerBase::Camera()) {
        const engine::CameraProjection projection = camera->projection();
        for (const engine::Ref<DeviceUIManager>& ref : rackDevicesUIList) {
            const DeviceUIManager* panel = ref.get();
            if (!panel) continue;
            const engine::Transform* locator = panel->TrackerLocatorTrans();
            if (!locator) continue;
            const engine::Vector3 screen = projection.WorldToScreenPoint(locator->position());
            // A locator behind the camera projects through the eye onto the picture, mirrored:
            // it is not on screen, however near its mirror image falls to the scan window.
            if (screen.z <= 0.0f) continue;
            const engine::Vector2 p{screen.x, screen.y};
            const float d = engine::Vector2::Distance(p, c);
            // The comparison is strict, so of two equally near locators the one registered first
            // wins.
            if (d < b1 && d < engine::Vector2::Distance(best, c)) {
                // A nearest panel without a MAC clears an earlier match. The result is then none
                // although a locator is on screen, and the buttons stay disabled.
                bestMac = panel->deviceMacAddr
                              ? std::optional<std::string_view>(*panel->deviceMacAddr)
                              : std::nullopt;
                best = p;
            }
        }
    }

    const bool onScreen =
        best.x >= 0.0f && best.x < screenCorner.x && best.y >= 0.0f && best.y < screenCorner.y;
    // Stepping with the buttons is allowed only while no chosen locator is on screen, so it does
    // not compete with the automatic choice.
    allowButtonToggle = !onScreen;
    HUD::toggleChangeDeviceButton.Raise(allowButtonToggle);
    if (!onScreen) return std::nullopt;
    return bestMac;
}

void RackDevicesManager::Update() {
    if (!autoDeviceToggle || rackDevicesUIList.empty()) return;
    const std::optional<std::string_view> mac = getClosestDeviceVia2DCoord(SnapThreshold);
    // Resetting here makes the hold count consecutive: one frame without a candidate starts the
    // challenger's wait again.
    if (!mac || allowButtonToggle) {
        challengerFrames_ = 0;
        return;
    }
    const DeviceUIManager* unfolded = cntUnfoldDeviceManager.get();
    if (unfolded && unfolded->deviceMacAddr && *unfolded->deviceMacAddr == *mac) {
        challengerFrames_ = 0;
        return;
    }
    // With nothing unfolded, or an unfolded panel that has no MAC, there is nothing to defend and
    // the candidate opens at once.
    if (unfolded && unfolded->deviceMacAddr && !challengerTakesOver(*mac, *unfolded)) return;
    challengerFrames_ = 0;
    unfoldSingleRackDevice(*mac);
}

// Pixels from the panel's projected locator to the scan window centre; none without a camera or
// locator, or when the locator lies behind the camera.
std::optional<float> RackDevicesManager::distanceToScanWindow(const DeviceUIManager& panel) const {
    const engine::Camera* camera = AppManagerBase::Camera();
    const engine::Transform* locator = panel.TrackerLocatorTrans();
    if (!camera || !locator) return std::nullopt;
    const engine::Vector3 screen = camera->projection().WorldToScreenPoint(locator->position());
    if (screen.z <= 0.0f) return std::nullopt;
    return engine::Vector2::Distance(engine::Vector2{screen.x, screen.y}, scanWindowCenter);
}

// Called once per frame by Update, and counts frames across calls. It returns true when the same
// challenger has led by the margin for SwitchHoldFrames frames in a row, which stops two locators
// at similar distances from flipping the panels back and forth. With the unfolded locator 200
// pixels away and the challenger's 150, the lead is 50, which counts only if SwitchMarginPixels is
// at most 50.
bool RackDevicesManager::challengerTakesOver(std::string_view mac,
                                             const DeviceUIManager& unfolded) {
    DeviceUIManager* challenger = nullptr;
    for (const engine::Ref<DeviceUIManager>& ref : rackDevicesUIList)
        if (DeviceUIManager* panel = ref.get();
            panel && panel->deviceMacAddr && *panel->deviceMacAddr == mac) {
            challenger = panel;
            break;
        }
    if (!challenger) return true;
    const std::optional<float> ahead = distanceToScanWindow(*challenger);
    const std::optional<float> held = distanceToScanWindow(unfolded);
    // An unfolded locator off the picture (behind the camera) holds nothing.
    const bool beaten = ahead && (!held || *held - *ahead >= SwitchMarginPixels);
    if (!beaten) {
        challengerFrames_ = 0;
        return false;
    }
    // A different challenger starts from zero and cannot inherit the frames of the one before it.
    if (challenger_.get() != challenger) {
        challenger_ = challenger;
        challengerFrames_ = 0;
    }
    // The current frame is counted before the comparison, so a challenger's first leading frame
    // counts as 1.
    return ++challengerFrames_ >= SwitchHoldFrames;
}

// Moves dir places from the unfolded device through the loaded record, in the record's order and
// not that of the panel list.
void RackDevicesManager::handleChangeDeviceUIInput(int32_t dir) {
    if (!allowButtonToggle) return;
    const SpatialRecordManager* records = SpatialRecordManager::Instance();
    if (!records || !SpatialRecordManager::processor()) {
        engine::Debug::LogWarning(
            "handleChangeDeviceUIInput SpatialRecordManager not initiated or loaded");
        return;
    }
    if (!records->HasLoadedRecord()) {
        engine::Debug::Log("Need to load spatial record before device toggle with buttons.");
        return;
    }
    const DeviceUIManager* unfolded = cntUnfoldDeviceManager.get();
    if (!unfolded) {
        engine::Debug::Log("Need to have a unfolded device first");
        return;
    }
    int32_t i = -1;
    records->FindDeviceByMac(unfolded->deviceMacAddr.value_or(""), i);
    if (i == -1) {
        engine::Debug::Log("Unfold device mac address was not found in loaded spatial record!");
        return;
    }
    const std::vector<SpatialRecordManager::Item> devices = records->LoadedDevices();
    // The sum is formed in 64 bits so that a large dir cannot overflow. The ends do not wrap
    // round: with three devices, index 2 plus 1 gives 3 and nothing happens.
    const int64_t next = int64_t{i} + dir;
    if (next < 0 || next >= static_cast<int64_t>(devices.size())) return;
    const SpatialRecordManager::Item& item = devices[static_cast<size_t>(next)];
    if (item && item->mac) unfoldSingleRackDevice(*item->mac);
}

// ---- scan window ----

void RackDevicesManager::updateScanWindowCenter(GetWindowCenter getWindowCenter) {
    // Takes the callback by value and moves it into the routine, which still needs it after this
    // call has returned.
    StartRoutine(WaitForEndOfFrameRoutine(std::move(getWindowCenter)));
}

engine::Routine RackDevicesManager::WaitForEndOfFrameRoutine(GetWindowCenter getWindowCenter) {
    co_await engine::WaitForEndOfFrame{};
    // An empty callback leaves the previous centre in place.
    if (getWindowCenter) scanWindowCenter = getWindowCenter();
}

// ---- client location ----

DeviceUIManager* RackDevicesManager::locateClientDevice(const LocateRequest& request) const {
    if (rackDevicesUIList.empty()) {
        AppManagerBase::LogVerbose("Need to resume spatial record to overlay first!");
        return nullptr;
    }
    for (const engine::Ref<DeviceUIManager>& ref : rackDevicesUIList) {
        DeviceUIManager* panel = ref.get();
        AppManagerBase::LogVerbose(
            "locateClient comparing req mac: " + request.deviceMac +
            " against client mac: " + (panel ? panel->deviceMacAddr.value_or("") : std::string()));
        if (panel && panel->deviceMacAddr && *panel->deviceMacAddr == request.deviceMac)
            return panel;
    }
    return nullptr;
}

// Both lookups come before any change, so a failed request leaves the automatic choice, the panels
// and an existing ripple as they were.
void RackDevicesManager::locateClient(const std::string& clientName, const LocateRequest& request) {
    AppManagerBase::LogVerbose("locateClient START {0} mac: {1} portIndex: {2}", clientName,
                               request.deviceMac, request.portIdx);
    DeviceUIManager* panel = locateClientDevice(request);
    if (!panel) {
        engine::Debug::LogWarning("locateClient client device was not located. Request mac: " +
                                  request.deviceMac);
        return;
    }
    engine::Transform* portTrans = panel->locatePortTrans(request.portIdx);
    if (!portTrans) {
        engine::Debug::LogWarning("locateClient clientPortTrans NULL - returning. Request mac: " +
                                  request.deviceMac);
        return;
    }
    AppManagerBase::LogVerbose("locateClient FOUND client");
    // Switched off so that Update does not unfold another panel while the client is being shown;
    // cancelRippleClient switches it on again.
    autoDeviceToggle = false;
    unfoldSingleRackDevice(panel->deviceMacAddr.value_or(""));
    HUD::hideSearchResultPanel.Raise();
    // Dimming has to come before the ripple request at the end, which brings the located port back
    // to full opacity. In the other order that port would be dimmed along with the rest.
    panel->applyFilterVisual(true);
    HUD::showInspectUI.Raise();
    HUD::enableRippleBanner.Raise(true, clientName);

    // A client located while another one ripples: the earlier ripple ends, and its device's ports
    // come back from the filter, so that one port ripples at a time and no other panel stays dim.
    PortUIManager* port = portTrans->gameObject().GetComponent<PortUIManager>();
    if (PortUIManager* previous = cntRipplePortUIManager.get(); previous && previous != port) {
        previous->requestLocationRipple(false);
        DeviceUIManager* previousPanel =
            previous->gameObject().GetComponentInParent<DeviceUIManager>();
        // When both ports are on the same panel the filter stays, because it now serves the new
        // client.
        if (previousPanel && previousPanel != panel) previousPanel->applyFilterVisual(false);
    }
    cntRipplePortUIManager = port;
    if (port) port->requestLocationRipple(true);
}

// Undoes locateClient: it lifts the filter from the panel unfolded at this moment, ends the ripple
// and hands the choice of panel back to Update. Without a live rippling port it returns early and
// leaves autoDeviceToggle unchanged.
void RackDevicesManager::cancelRippleClient() {
    AppManagerBase::LogVerbose("cancelRippleClient called");
    PortUIManager* port = cntRipplePortUIManager.get();
    if (!port) {
        engine::Debug::Log("No current rippling client found.");
        return;
    }
    if (DeviceUIManager* unfolded = cntUnfoldDeviceManager.get())
        unfolded->applyFilterVisual(false);
    port->requestLocationRipple(false);
    cntRipplePortUIManager = nullptr;
    autoDeviceToggle = true;
    engine::Debug::Log("rippling turned off.");
}

}  // namespace Halvorn::VazizuvIR
