#pragma once
// The rack scene's front to the process-wide device index (the current RackDataSource: the app
// shell's DataProcessorManager().deviceDataProcessor): it asks the host for the device list when
// the app enters FetchingDeviceList, feeds every device list the host sends into the index,
// refreshes the device panels from it, and answers the scene's look-ups by MAC and by tracker seed,
// and search.
//
// Start: subscribes to the app manager's state changes (when there is an app manager) and, in
// every case, reloadDB to the bridge's OnSDNDataUpdate.
//   FetchingDeviceList  stop listening to state changes; mount the supported-model table; log
//                       "---- Fetch for device list ----"; requestDeviceList()
//   Experience          start the poll routine
// Since the handler stops listening at FetchingDeviceList, which the app's start-up reaches before
// any other state, the poll routine only runs when pollDeviceListPeriodically() is called.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Routine.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/data/SearchResult.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

class DeviceDataProcessor;

class LocalDB : public AR::Common::Singleton<LocalDB> {
  public:
    // Seconds between two device-list requests of the poll routine.
    static constexpr int32_t DeviceListPollInterval = 10;

    // A device panel as the refresh after a device list sees it: the device it shows and how to
    // give it a new record of that device.
    struct DevicePanelEntry {
        std::optional<std::string> deviceUUID;
        std::function<void(const std::shared_ptr<const DeviceData>&)> updateDevice;
    };

    // The index's devices (an empty array when there is none).
    DeviceList DetectedDevices() const;
    // Forwarding look-ups of the index.
    std::shared_ptr<const DeviceData> pickDeviceByMac(const std::optional<std::string>& mac) const;
    std::shared_ptr<const DeviceData> pickDeviceBySeed(
        const std::optional<std::string>& seed) const;
    std::optional<std::string> findMacBySeed(const std::optional<std::string>& seed) const;
    // Pairs tracker seeds with the devices; the "tracker_mac_pair" payload, or none.
    std::optional<std::string> prepareMacTrackerPair(const std::optional<DeviceList>& devicesData);

    // Search over the devices of the loaded rack layout (a fresh SearchProcessor per query): per
    // rack device, the ports whose attachment's name contains the trimmed filter.
    std::vector<SearchResult> getSearchResult(const std::optional<std::string>& filterStr) const;

    // Handler of every device list from the host: raises deviceListArriving (the HUD hides the
    // transition message), replaces the index (a list that cannot be read leaves no devices),
    // logs the device count and raises devicesReloaded with the new devices (the rack devices
    // manager refreshes every device panel whose device is in the list).
    void reloadDB(const std::string& deviceListJson);

    // What LocalDB tells the parts above it, as events they subscribe to when they wake and leave
    // when they go.
    static inline engine::Event<> deviceListArriving;
    static inline engine::Event<const DeviceList&> devicesReloaded;
    // Starts the poll routine: 5 s, then a device-list request every DeviceListPollInterval
    // seconds until this component goes. Does nothing while the routine runs.
    void pollDeviceListPeriodically();
    // "device_list" upstream with the supported-model list as payload.
    void requestDeviceList();

    // Calls updateDevice on each panel, in order, with the first device of `devices` whose _id
    // equals the panel's deviceUUID; panels without such a device (or without a deviceUUID) are
    // left alone.
    static void refreshDevicePanels(const std::vector<DevicePanelEntry>& panels,
                                    const DeviceList& devices);

    void Start() override;
    void OnDestroy() override;

  private:
    // The current source's device index; none without a source.
    static DeviceDataProcessor* processor();

    void onAppStateChanged(AppManagerBase::AppState oldState, AppManagerBase::AppState newState);
    engine::Routine PollDeviceListRoutine();

    engine::RoutineHandle pollRoutine_;
};

}  // namespace Halvorn::VazizuvIR
