/*
 * Passes device lists from the host bridge to the device index of the current RackDataSource, and
 * look-ups from the scene to that same index. Asking and receiving are separate: requestDeviceList
 * sends a message and returns, and whatever list the bridge later delivers enters through
 * reloadDB, whoever asked for it. No device is stored here, so answers change as soon as the index
 * does. Without a source, look-ups give empty results.
 */
#include "rack/data/LocalDB.hpp"

#include "common/NativeComManagerBase.hpp"
#include "engine/core/Debug.hpp"
#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/data/RackDataSource.hpp"
#include "rack/data/SearchProcessor.hpp"
#include "rack/data/SupportedDeviceManager.hpp"

namespace Halvorn::VazizuvIR {

using AR::Common::NativeComManagerBase;

// Looked up again on every call and not cached, so a change of the current source takes effect at
// once and no pointer to an old index is kept.
DeviceDataProcessor* LocalDB::processor() {
    RackDataSource* source = RackDataSource::Current();
    return source ? &source->DeviceIndex() : nullptr;
}

DeviceList LocalDB::DetectedDevices() const {
    DeviceDataProcessor* index = processor();
    return index ? index->DetectedDevices() : DeviceList{};
}

std::shared_ptr<const DeviceData> LocalDB::pickDeviceByMac(
    const std::optional<std::string>& mac) const {
    DeviceDataProcessor* index = processor();
    return index ? index->pickDeviceByMac(mac) : nullptr;
}

std::shared_ptr<const DeviceData> LocalDB::pickDeviceBySeed(
    const std::optional<std::string>& seed) const {
    DeviceDataProcessor* index = processor();
    return index ? index->pickDeviceBySeed(seed) : nullptr;
}

std::optional<std::string> LocalDB::findMacBySeed(const std::optional<std::string>& seed) const {
    DeviceDataProcessor* index = processor();
    return index ? index->findMacBySeed(seed) : std::nullopt;
}

std::optional<std::string> LocalDB::prepareMacTrackerPair(
    const std::optional<DeviceList>& devicesData) {
    DeviceDataProcessor* index = processor();
    return index ? index->prepareMacTrackerPair(devicesData) : std::nullopt;
}

std::vector<SearchResult> LocalDB::getSearchResult(
    const std::optional<std::string>& filterStr) const {
    const RackDataSource* source = RackDataSource::Current();
    // The search works on the list as it is at this moment. Without a source it gets an empty list
    // and no layout MACs.
    const SearchProcessor search(std::optional<DeviceList>(DetectedDevices()),
                                 source ? source->LoadedLayoutMacs() : std::nullopt);
    return search.getSearchResult(filterStr);
}

// Each subscription is tried once: a manager or bridge that is absent now is not looked for again
// later.
void LocalDB::Start() {
    if (AppManagerBase* app = AppManagerBase::Instance())
        app->OnAppStateChanged.Subscribe(this, &LocalDB::onAppStateChanged);
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnSDNDataUpdate.Subscribe(this, &LocalDB::reloadDB);
    else
        engine::Debug::LogError("LocalDB found no host bridge in the scene");
}

// The state handler may already have removed itself on FetchingDeviceList, so this Unsubscribe
// must tolerate a handler that is no longer there.
void LocalDB::OnDestroy() {
    Singleton::OnDestroy();
    // The app manager and the bridge may outlive this component: leave no handler on them.
    if (AppManagerBase* app = AppManagerBase::Instance())
        app->OnAppStateChanged.Unsubscribe(this, &LocalDB::onAppStateChanged);
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnSDNDataUpdate.Unsubscribe(this, &LocalDB::reloadDB);
}

void LocalDB::onAppStateChanged(AppManagerBase::AppState, AppManagerBase::AppState newState) {
    switch (newState) {
        case AppManagerBase::AppState::FetchingDeviceList:
            // This runs inside the raise of the same event, so the event has to allow a handler to
            // remove itself while being called.
            if (AppManagerBase* app = AppManagerBase::Instance())
                app->OnAppStateChanged.Unsubscribe(this, &LocalDB::onAppStateChanged);
            if (SupportedDeviceManager* models = SupportedDeviceManager::Instance())
                models->mountDeviceTable();
            engine::Debug::Log("---- Fetch for device list ----");
            requestDeviceList();
            break;
        case AppManagerBase::AppState::Experience:
            pollDeviceListPeriodically();
            break;
        default:
            break;
    }
}

void LocalDB::requestDeviceList() {
    NativeComManagerBase* bridge = NativeComManagerBase::Instance();
    if (!bridge) {
        engine::Debug::LogError("LocalDB found no host bridge: the device list is not asked for");
        return;
    }
    // Without a model manager the host still receives a well-formed, empty JSON array as its
    // filter.
    std::string payload = "[]";
    if (SupportedDeviceManager* models = SupportedDeviceManager::Instance()) {
        // Mounting is done once; a request before FetchingDeviceList still carries the list.
        models->mountDeviceTable();
        payload = models->deviceFilterJson;
    } else {
        engine::Debug::LogError(
            "LocalDB found no SupportedDeviceManager: the device list is asked for with no "
            "supported model");
    }
    bridge->plexaSendUpstream(NativeComManagerBase::Queries::DeviceList, payload);
}

// The order matters to listeners. deviceListArriving is raised before the index is checked, so it
// can occur without a devicesReloaded after it. devicesReloaded comes last, when look-ups made
// from its handlers already see the new list.
void LocalDB::reloadDB(const std::string& deviceListJson) {
    deviceListArriving.Raise();
    DeviceDataProcessor* index = processor();
    if (!index) {
        engine::Debug::LogError("LocalDB has no device index: the device list is not read");
        return;
    }
    index->parseDevices(deviceListJson);
    // Read back from the index, so listeners get exactly the devices that later look-ups search.
    const DeviceList devices = index->DetectedDevices();
    engine::Debug::LogFormat("---- Detected device length: {0} ----", devices.size());
    devicesReloaded.Raise(devices);
}

// Scans the devices from the start for each panel. With ids A, B, B, a panel showing B gets the
// second entry and the third is never reached.
void LocalDB::refreshDevicePanels(const std::vector<DevicePanelEntry>& panels,
                                  const DeviceList& devices) {
    for (const DevicePanelEntry& panel : panels) {
        // A panel that shows no device has nothing to match (a device without an _id is no
        // match for it).
        if (!panel.deviceUUID) continue;
        for (const auto& device : devices) {
            if (!device || device->_id != panel.deviceUUID) continue;
            if (panel.updateDevice) panel.updateDevice(device);
            // The first match ends the scan even when the panel has no updateDevice callback.
            break;
        }
    }
}

void LocalDB::pollDeviceListPeriodically() {
    // Without this check a second call would start another routine and overwrite the handle of the
    // first.
    if (pollRoutine_.running()) return;
    pollRoutine_ = StartRoutine(PollDeviceListRoutine());
}

// Both waits come before the first request, so requests go out about 15, 25 and 35 seconds after
// the start. The loop has no exit of its own and ends only when the routine is stopped from
// outside.
engine::Routine LocalDB::PollDeviceListRoutine() {
    co_await engine::WaitForSeconds(5.0f);
    for (;;) {
        co_await engine::WaitForSeconds(static_cast<float>(DeviceListPollInterval));
        requestDeviceList();
    }
}

}  // namespace Halvorn::VazizuvIR
