#pragma once
// One device panel: the world-space canvas that stands on a rack device with its name and IP
// address, the tracker locator (the mark on the pattern), the set-up check mark, the information
// bar and, while unfolded, one port panel per port of the device's model showing what hangs on
// it.
//
// The ports come from the model's port-layout template (SupportedDeviceManager::pickPortConfig),
// instantiated once under modelPortSetSpawnTransform; a model that is not supported gets no
// layout, and its panel shows name and IP only. Every fill or refresh turns the device's port
// table into one PortUIData per layout port and pushes each into its port panel.

#include "engine/core/Color.hpp"
#include "engine/core/Color32.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/overlay/PortUIData.hpp"
#include "rack/spatial/RackDevicePanel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::VazizuvIR {

class PortLayout;

class DeviceUIManager : public RackDevicePanel {
  public:
    // The background animator's bool of the fold state.
    static constexpr std::string_view UnfoldParameter = "unfold";

    // Set in the template.
    engine::Text* deviceNameText = nullptr;
    engine::Text* deviceIPText = nullptr;
    // Holds the port layout; active only while the panel is unfolded.
    engine::Transform* SwitchOverlayContainerTrans = nullptr;
    engine::Animator* bgPanelAnimator = nullptr;
    engine::Image* trackerLocatorImg = nullptr;
    engine::Image* setupFlowCheckMarkImg = nullptr;
    std::shared_ptr<engine::Sprite> supportedCheckMark;
    std::shared_ptr<engine::Sprite> unsupportedCheckMark;
    engine::Color32 supportedColor{255, 255, 255, 255};
    engine::Color32 unsupportedColor{255, 255, 255, 255};
    engine::Transform* modelPortSetSpawnTransform = nullptr;
    // The instantiated port layout; none for a model that is not supported.
    PortLayout* _portLayout = nullptr;
    engine::Image* deviceInfoBar = nullptr;
    engine::Color deviceInfoBarActiveColor = engine::Color::white();
    engine::Color deviceInfoBarAInactiveColor = engine::Color::white();

    // Copies of the device record's _id, mac, model, name, ip and img.
    std::optional<std::string> deviceUUID;
    std::optional<std::string> deviceMacAddr;
    std::optional<std::string> deviceModel;
    std::optional<std::string> deviceName;
    std::optional<std::string> deviceIP;
    std::optional<std::string> deviceImgUrl;
    // The tracker seed of the pattern that carries this panel.
    std::optional<std::string> trackerId;
    // Set up with a supported model.
    bool initiated = false;
    bool unfold = false;

    // The locator's transform: the device's reference point on screen; none without a locator.
    engine::Transform* TrackerLocatorTrans() const;

    // First fill of the panel with its device and the seed of its pattern; registers the panel
    // with the rack devices manager (as unsupported when the model has no port layout).
    void setupDevice(const std::shared_ptr<const DeviceData>& deviceData,
                     std::optional<std::string> _trackerId) override;
    const std::optional<std::string>& PanelDeviceName() const override { return deviceName; }
    // Refresh from a new device list: name and IP, and the ports when the panel has a layout.
    void updateDevice(const std::shared_ptr<const DeviceData>& deviceData);
    // Stores the six strings and shows name and IP.
    void updateDeviceInfo(std::optional<std::string> _deviceUUID,
                          std::optional<std::string> _deviceName,
                          std::optional<std::string> _deviceIP,
                          std::optional<std::string> _deviceMacAddr,
                          std::optional<std::string> _deviceModel,
                          std::optional<std::string> _deviceImgUrl);
    // Pushes portData[i] into port panel i of the layout.
    void updateDevicePort(const std::vector<PortUIData>& portData);
    // Shows the set-up check mark, for a supported or an unsupported model, and tints the locator.
    void toggleSetupFlowCheckMark(bool unsupported);
    // Folds (false) or unfolds (true): the animator, the information bar colour and, at once, the
    // port container.
    void setFoldStatus(bool status);
    // The port panel's transform for a port number counted from 1; none outside 1 to the layout's
    // port count or without a layout.
    engine::Transform* locatePortTrans(int32_t portIdx) const;
    // Dims (true) or undims (false) every port panel.
    void applyFilterVisual(bool status);

    // The port table as one PortUIData per port of the layout (portCount entries): entries with
    // nothing attached and port numbers outside 1 to portCount are logged and skipped; an ISP wins
    // over a device, a device over a client; a later entry for a port replaces an earlier one.
    // deviceName names the device in the logs.
    static std::vector<PortUIData> patchPortUIData(
        const std::optional<DeviceData::PortTable>& portData, int32_t portCount,
        const std::optional<std::string>& deviceName);

  private:
    std::vector<PortUIData> patchPortUIData(
        const std::optional<DeviceData::PortTable>& portData) const;
    void unfoldAnimation(bool status);
    int32_t portCount() const;

    // Hands the panel to the rack devices manager (registerRackDevice).
    static void registerRackDevice(DeviceUIManager& panel,
                                   const std::shared_ptr<const DeviceData>& deviceData,
                                   bool unSupported);
};

}  // namespace Halvorn::VazizuvIR
