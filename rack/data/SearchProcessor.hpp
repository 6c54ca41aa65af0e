#pragma once
// Search over the rack's devices: the ports whose attached client, device or provider has a name
// containing the typed text. Only devices of the stored rack layout take part, in layout order.
// LocalDB builds a fresh processor for every query.

#include "rack/data/DeviceData.hpp"
#include "rack/data/SearchResult.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::VazizuvIR {

class SearchProcessor {
  public:
    // The rack devices in layout order; never none.
    DeviceList filteredDevices;
    // How many rack devices getFollowingDevices has handed out.
    int32_t prependedDeviceCount = 0;

    // layoutMacs: the MACs of the stored layout's device items in record order (none without a
    // record). Every device of allDevices whose mac equals an item's mac is appended per item, so
    // an item listed twice lists its device twice and an item without a device adds nothing.
    SearchProcessor(const std::optional<DeviceList>& allDevices,
                    const std::optional<std::vector<std::optional<std::string>>>& layoutMacs);

    // The same from a spatial record: anything with a `devices` list of items (values or
    // pointers; null items are skipped) that have a `mac`, held by a pointer that may be null.
    template <typename RecordPointer>
    requires requires(const RecordPointer& record) { record->devices; }
    SearchProcessor(const std::optional<DeviceList>& allDevices, const RecordPointer& spatialRecord)
        : SearchProcessor(allDevices, LayoutMacsOf(spatialRecord)) {}

    // One result per rack device with at least one matching port. The filter is trimmed; when the
    // text as typed is none or empty every port is taken, otherwise a port matches by the name of
    // its isp, else its device, else its client (a port with none of them is skipped with a
    // warning, a missing name never matches).
    std::vector<SearchResult> getSearchResult(const std::optional<std::string>& filterStr) const;

    // deviceName in lower case contains filter in lower case.
    static bool DeviceContainsFilterSubstring(std::string_view deviceName, std::string_view filter);

    // The next count rack devices as results (paging), each with its client and device ports.
    std::vector<SearchResult> getFollowingDevices(int32_t count);
    void clearPrependCount() { prependedDeviceCount = 0; }
    // One rack device with every port that has a named device or client attached.
    SearchResult getDeviceAsResult(const std::shared_ptr<const DeviceData>& device) const;

    template <typename RecordPointer>
    static std::optional<std::vector<std::optional<std::string>>> LayoutMacsOf(
        const RecordPointer& spatialRecord) {
        if (!spatialRecord) return std::nullopt;
        std::vector<std::optional<std::string>> macs;
        for (const auto& item : spatialRecord->devices) {
            if constexpr (requires { item->mac; }) {
                if (item) macs.emplace_back(item->mac);
            } else {
                macs.emplace_back(item.mac);
            }
        }
        return macs;
    }
};

}  // namespace Halvorn::VazizuvIR
