#pragma once
// Knows every device panel set up in the rack scene and decides which one is unfolded:
//   - automatically, every frame while autoDeviceToggle is on: the device whose tracker locator
//     lies closest on screen to the scan window centre, when it lies on screen. The unfolded
//     device holds until another one has been closer by SwitchMarginPixels for SwitchHoldFrames
//     frames in a row, so that tracking noise between two neighbours does not flip the choice
//     (each switch clicks and ticks);
//   - by the HUD's change-device buttons: the previous or next device of the loaded rack, only
//     while no device is close enough to be chosen automatically;
//   - by locating a client: its device, with a ripple on the client's port, until cancelled.
// In the set-up flow each newly registered device also joins the working spatial record and the
// HUD's list of scanned devices.
//
// The spatial record manager switches automatic unfolding through
// SpatialRecordManager::setAutoDeviceToggle, which this component sets when it wakes and clears
// when it goes. What it tells the HUD goes through the hooks of HUD (set by the HUD when it wakes);
// an unset hook is skipped.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Vector2.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/data/LocateRequest.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::VazizuvIR {

class DeviceUIManager;
class PortUIManager;

class RackDevicesManager : public AR::Common::Singleton<RackDevicesManager> {
  public:
    // The scan window centre on screen, in pixels from the lower-left corner.
    using GetWindowCenter = std::function<engine::Vector2()>;

    // What this manager tells the HUD: events the HUD subscribes to when it wakes and leaves
    // when it goes; with no subscriber nothing is told.
    struct HUD {
        // A scanned device joins the list of scanned devices (an unsupported one marked):
        // model, MAC, picture, unsupported.
        static inline engine::Event<const std::optional<std::string>&,
                                    const std::optional<std::string>&,
                                    const std::optional<std::string>&, bool>
            appendSpatialRecord;
        // The set-up's done button is ready when the working record has a device.
        static inline engine::Event<bool> toggleDoneButtonReady;
        // The current-device line: the unfolded device's name and IP address.
        static inline engine::Event<const std::optional<std::string>&,
                                    const std::optional<std::string>&>
            updateCntDeviceInfo;
        // The change-device buttons are enabled exactly when no device is chosen automatically.
        static inline engine::Event<bool> toggleChangeDeviceButton;
        // Back to the plain inspection view (out of the modal layer).
        static inline engine::Event<> showInspectUI;
        // Hides the inspect modal manager's search result panel.
        static inline engine::Event<> hideSearchResultPanel;
        // The ripple banner: shown (true, with the client's name) or hidden (false).
        static inline engine::Event<bool, const std::string&> enableRippleBanner;

        // Removes every subscriber.
        static void Clear();
    };

    // Margin in pixels of the automatic choice.
    static constexpr int32_t SnapThreshold = 8;
    // The automatic choice leaves the unfolded device for one that is closer to the scan window
    // by this many pixels (about a quarter of the spacing of 1-unit devices seen from 1 m on a
    // phone)...
    static constexpr float SwitchMarginPixels = 24.0f;
    // ...in this many consecutive frames.
    static constexpr int32_t SwitchHoldFrames = 3;

    // Screen position of the scan window centre; the middle of the screen at creation.
    engine::Vector2 scanWindowCenter;
    // Registered panels, in registration order.
    std::vector<engine::Ref<DeviceUIManager>> rackDevicesUIList;
    bool autoDeviceToggle = false;
    // No device is chosen automatically: the change-device buttons are enabled.
    bool allowButtonToggle = false;
    // The panel unfolded last.
    engine::Ref<DeviceUIManager> cntUnfoldDeviceManager;
    // The port panel showing the location ripple.
    engine::Ref<PortUIManager> cntRipplePortUIManager;

    RackDevicesManager();

    // After every device list: each registered panel whose device is in the list gets the
    // device's new record (LocalDB::refreshDevicePanels). The registered manager subscribes to
    // LocalDB::devicesReloaded when it wakes.
    void refreshPanels(const DeviceList& devices);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Adds a panel; in the set-up flow its check mark, the HUD's list and, for a supported model,
    // the working record.
    void registerRackDevice(DeviceUIManager* newRackDeviceUIManager,
                            const std::shared_ptr<const DeviceData>& deviceData, bool unSupported);
    // Unfolds the panel with that MAC and folds all others; click and light haptic.
    // An empty MAC does nothing.
    void unfoldSingleRackDevice(std::string_view mac);
    void clearCntUnfoldDeviceManager() { cntUnfoldDeviceManager = nullptr; }
    void setAutoDeviceToggle(bool status) { autoDeviceToggle = status; }
    // The MAC of the panel whose tracker locator is closest to the scan window centre on screen,
    // or none; updates allowButtonToggle and the HUD's change-device buttons. Locators behind the
    // camera are passed over. The text is the panel's own, valid while the panel lives.
    std::optional<std::string_view> getClosestDeviceVia2DCoord(int32_t threshhold);
    // Previous (-1) or next (+1) device of the loaded record, no wrap-around.
    void handleChangeDeviceUIInput(int32_t dir);
    void updateScanWindowCenter(GetWindowCenter getWindowCenter);
    // At the end of the current frame: scanWindowCenter = getWindowCenter().
    engine::Routine WaitForEndOfFrameRoutine(GetWindowCenter getWindowCenter);
    // The registered panel of the request's device, or null.
    DeviceUIManager* locateClientDevice(const LocateRequest& locateRequest) const;
    // Unfolds the client's device, dims its other ports and ripples the client's port.
    void locateClient(const std::string& clientName, const LocateRequest& locateRequest);
    // Ends the ripple; automatic unfolding resumes.
    void cancelRippleClient();

  private:
    // Screen distance of the panel's tracker locator to the scan window centre; none without a
    // locator or behind the camera.
    std::optional<float> distanceToScanWindow(const DeviceUIManager& panel) const;
    // Whether the automatic choice (the panel of `mac`) has now beaten the unfolded panel long
    // enough to take over.
    bool challengerTakesOver(std::string_view mac, const DeviceUIManager& unfolded);

    bool registered_ = false;
    // The panel challenging the unfolded one and the frames it has been ahead by the margin.
    engine::Ref<DeviceUIManager> challenger_;
    int32_t challengerFrames_ = 0;
};

}  // namespace Halvorn::VazizuvIR
