/*
 * Turns a device record into what one panel shows and hands the panel to the rack devices manager.
 * Setup stores the record's strings, looks up the model's port configuration, creates the layout,
 * fills the ports and registers last, because registration reads the strings stored before. A
 * refresh goes through the same string and port steps, but neither creates a layout nor registers.
 * The layout pointer decides how far the port code goes: while it is null, the port count is 0 and
 * port updates, lookups and filtering do nothing.
 */
#include "rack/overlay/DeviceUIManager.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/PortLayout.hpp"
#include "rack/data/SupportedDeviceManager.hpp"
#include "rack/overlay/PortUIManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"

#include <algorithm>
#include <utility>

namespace Halvorn::VazizuvIR {

namespace {
// Returns an owned copy, with missing text as an empty string, because the port data and the log
// messages take plain strings.
std::string textOf(const RecordText& text) {
    return std::string(text.value_or(""));
}
}  // namespace

engine::Transform* DeviceUIManager::TrackerLocatorTrans() const {
    return trackerLocatorImg ? &trackerLocatorImg->transform() : nullptr;
}

// A null record returns before anything is touched, so the panel keeps its earlier content and is
// not registered.
void DeviceUIManager::setupDevice(const std::shared_ptr<const DeviceData>& deviceData,
                                  std::optional<std::string> _trackerId) {
    if (!deviceData) {
        engine::Debug::LogError("DeviceUIManager setupDevice without a device record");
        return;
    }
    trackerId = std::move(_trackerId);
    // The strings must be stored before either registration below: the rack devices manager reads
    // the model, MAC, picture and tracker id from the panel, not from the record.
    updateDeviceInfo(OwnedText(deviceData->_id), OwnedText(deviceData->name),
                     OwnedText(deviceData->ip), OwnedText(deviceData->mac),
                     OwnedText(deviceData->model), OwnedText(deviceData->img));

    const SupportedDeviceManager* models = SupportedDeviceManager::Instance();
    const SupportedDeviceManager::Configurator* config =
        models ? models->pickPortConfig(deviceData->model.value_or("")) : nullptr;
    // Without a SupportedDeviceManager instance the configuration is null as well, so every model
    // then counts as unsupported. The panel is still registered, but it gets no layout and
    // initiated is not set.
    if (!config) {
        engine::Debug::Log("Found unsupported device model: " + textOf(deviceData->model));
        registerRackDevice(*this, deviceData, true);
        return;
    }

    // A layout that already exists is kept, so a repeated setup does not stack a second set of
    // ports under the spawn transform.
    if (!_portLayout) {
        if (engine::GameObject* layout =
                engine::Instantiate(config->ModelPortLayoutTemplate(), modelPortSetSpawnTransform))
            _portLayout = layout->GetComponent<PortLayout>();
        // Setup goes on after this error: the port count is 0, the port list comes out empty, and
        // the panel is still registered as supported.
        if (!_portLayout)
            engine::Debug::LogError("DeviceUIManager found no port layout for model " +
                                    config->modelBaseID);
    }
    updateDevicePort(patchPortUIData(deviceData->port_table));
    // The ports are filled before registration because, during the set-up flow, registration folds
    // the panel and switches off the container that holds them.
    registerRackDevice(*this, deviceData, false);
    initiated = true;
}

// The tracker id and the layout stay as setup left them, so the new port table is fitted to the
// ports that already exist.
void DeviceUIManager::updateDevice(const std::shared_ptr<const DeviceData>& deviceData) {
    if (!deviceData) return;
    updateDeviceInfo(OwnedText(deviceData->_id), OwnedText(deviceData->name),
                     OwnedText(deviceData->ip), OwnedText(deviceData->mac),
                     OwnedText(deviceData->model), OwnedText(deviceData->img));
    if (_portLayout) updateDevicePort(patchPortUIData(deviceData->port_table));
}

void DeviceUIManager::updateDeviceInfo(std::optional<std::string> _deviceUUID,
                                       std::optional<std::string> _deviceName,
                                       std::optional<std::string> _deviceIP,
                                       std::optional<std::string> _deviceMacAddr,
                                       std::optional<std::string> _deviceModel,
                                       std::optional<std::string> _deviceImgUrl) {
    deviceUUID = std::move(_deviceUUID);
    deviceName = std::move(_deviceName);
    deviceIP = std::move(_deviceIP);
    deviceMacAddr = std::move(_deviceMacAddr);
    deviceModel = std::move(_deviceModel);
    deviceImgUrl = std::move(_deviceImgUrl);
    // A missing name or address blanks its label, so the text of an earlier record does not stay
    // on screen.
    if (deviceNameText) deviceNameText->SetText(deviceName.value_or(""));
    if (deviceIPText) deviceIPText->SetText(deviceIP.value_or(""));
}

int32_t DeviceUIManager::portCount() const {
    return _portLayout ? static_cast<int32_t>(_portLayout->Ports().size()) : 0;
}

std::vector<PortUIData> DeviceUIManager::patchPortUIData(
    const std::optional<DeviceData::PortTable>& portData) const {
    return patchPortUIData(portData, portCount(), deviceName);
}

// Starts with an empty entry for each layout port and then overwrites those the table names, so a
// port whose attachment has gone is cleared by the next refresh. With portCount 8, port_idx 3
// fills slot 2, while port_idx 0 (index -1) and port_idx 9 (index 8) are logged and skipped.
std::vector<PortUIData> DeviceUIManager::patchPortUIData(
    const std::optional<DeviceData::PortTable>& portData, int32_t portCount,
    const std::optional<std::string>& deviceName) {
    std::vector<PortUIData> ports;
    // The clamp matters for a negative count: cast to size_t it would become a huge number and
    // reserve would throw. The loop below then adds nothing.
    ports.reserve(static_cast<size_t>(std::max(portCount, 0)));
    for (int32_t i = 0; i < portCount; ++i) ports.push_back(PortUIData::Empty(i));
    if (!portData) return ports;

    for (const PortData* entry : *portData) {
        if (!entry || (!entry->client && !entry->device && !entry->isp)) {
            engine::Debug::LogError("Invalid connected type neither DEVICE, CLIENT or ISP.");
            continue;
        }
        // In 64 bits: port_idx - 1 of the smallest integer must not wrap.
        const int64_t index = int64_t{entry->port_idx} - 1;
        if (index < 0 || index >= portCount) {
            engine::Debug::LogError("Invalid Port number: " + std::to_string(entry->port_idx) +
                                    " on Device: " + deviceName.value_or(""));
            continue;
        }
        // The cast loses nothing, since index lies between 0 and portCount - 1 here.
        const auto at = static_cast<int32_t>(index);
        // An ISP's name goes into the ISP fields and the device name becomes an empty string. That
        // differs from EmptyPortName, so PortUIManager does not treat the port as empty: its
        // indicator gets 0.5, because the active flag is false.
        if (entry->isp) {
            ports[static_cast<size_t>(at)] =
                PortUIData(at, false, "", "", "", "", false, true, textOf(entry->isp->name),
                           textOf(entry->isp->icon));
        } else if (entry->device) {
            const DeviceData& d = *entry->device;
            ports[static_cast<size_t>(at)] =
                PortUIData(at, d.active, textOf(d.img), textOf(d.name), textOf(d.model),
                           textOf(d.mac), true, false, "", "");
        } else {
            const ClientData& c = *entry->client;
            ports[static_cast<size_t>(at)] =
                PortUIData(at, c.active, textOf(c.img), textOf(c.name), textOf(c.model),
                           textOf(c.mac), false, false, "", "");
        }
    }
    return ports;
}

// Position i in the list is the layout index, so the list must be in port order, as
// patchPortUIData builds it. Indexes without a port panel are passed over.
void DeviceUIManager::updateDevicePort(const std::vector<PortUIData>& portData) {
    if (!_portLayout) return;
    for (size_t i = 0; i < portData.size(); ++i) {
        if (PortUIManager* port = _portLayout->GetPortAtIndex(static_cast<int>(i)))
            port->updateUIAttributes(portData[i]);
    }
}

void DeviceUIManager::toggleSetupFlowCheckMark(bool unsupported) {
    if (setupFlowCheckMarkImg) {
        setupFlowCheckMarkImg->gameObject().SetActive(true);
        setupFlowCheckMarkImg->sprite = unsupported ? unsupportedCheckMark : supportedCheckMark;
    }
    if (trackerLocatorImg)
        trackerLocatorImg->color =
            engine::Color::FromColor32(unsupported ? unsupportedColor : supportedColor);
}

// The information bar takes its inactive colour in one case: folded while the app is in the
// Experience state. In any other state a folded panel keeps the active colour.
void DeviceUIManager::setFoldStatus(bool status) {
    unfold = status;
    unfoldAnimation(status);
    if (deviceInfoBar) {
        const bool inExperience =
            AppManagerBase::CurrentAppState() == AppManagerBase::AppState::Experience;
        deviceInfoBar->color =
            (!inExperience || unfold) ? deviceInfoBarActiveColor : deviceInfoBarAInactiveColor;
    }
    if (SwitchOverlayContainerTrans) {
        engine::GameObject& container = SwitchOverlayContainerTrans->gameObject();
        // Switching the container on enables the port panels inside it, and that is when they
        // request pictures they could not load while folded. The comparison skips the call when
        // the state already matches.
        if (container.activeSelf() != unfold) container.SetActive(unfold);
    }
}

void DeviceUIManager::unfoldAnimation(bool status) {
    if (bgPanelAnimator) bgPanelAnimator->SetBool(UnfoldParameter, status);
}

engine::Transform* DeviceUIManager::locatePortTrans(int32_t portIdx) const {
    // Testing for less than 1 first also keeps portIdx - 1 from overflowing at the smallest
    // integer. The upper end is left to GetPortAtIndex.
    if (!_portLayout || portIdx < 1) return nullptr;
    PortUIManager* port = _portLayout->GetPortAtIndex(portIdx - 1);
    return port ? &port->transform() : nullptr;
}

void DeviceUIManager::applyFilterVisual(bool status) {
    if (!_portLayout) return;
    for (PortUIManager* port : _portLayout->Ports())
        if (port) port->applyFilterOutOpacity(status);
}

// Without a rack devices manager nothing takes the panel.
void DeviceUIManager::registerRackDevice(DeviceUIManager& panel,
                                         const std::shared_ptr<const DeviceData>& deviceData,
                                         bool unSupported) {
    if (RackDevicesManager* devices = RackDevicesManager::Instance())
        devices->registerRackDevice(&panel, deviceData, unSupported);
}

}  // namespace Halvorn::VazizuvIR
