/*
 * Picks the rack's devices out of the full device list once, then answers queries from that
 * selection. The constructor fills filteredDevices; getSearchResult scans all of it without
 * changing state, while getFollowingDevices moves prependedDeviceCount forward and so pages
 * through it until clearPrependCount starts again.
 */
#include "rack/data/SearchProcessor.hpp"

#include "common/TextFold.hpp"
#include "engine/core/Debug.hpp"

namespace Halvorn::VazizuvIR {

using AR::Common::TextFold;

SearchProcessor::SearchProcessor(
    const std::optional<DeviceList>& allDevices,
    const std::optional<std::vector<std::optional<std::string>>>& layoutMacs) {
    // Without devices or a layout the selection stays empty, and later queries return nothing.
    if (!allDevices || allDevices->empty() || !layoutMacs || layoutMacs->empty()) return;
    // The layout is the outer loop because its order, not the device list's, decides the order of
    // results.
    for (const auto& mac : *layoutMacs)
        for (const auto& device : *allDevices)
            if (device && device->mac == mac) filteredDevices.push_back(device);
}

std::vector<SearchResult> SearchProcessor::getSearchResult(
    const std::optional<std::string>& filterStr) const {
    // This tests the text before trimming: a filter of spaces alone does not take every port, but
    // trims to nothing and then matches each attached record that has a name.
    const bool takeEveryPort = !filterStr || filterStr->empty();
    std::string filter;
    if (filterStr) TextFold::ToLowerInto(TextFold::Trim(*filterStr), filter);

    std::vector<SearchResult> results;
    std::string lowered;
    for (const auto& device : filteredDevices) {
        SearchResult result(OwnedText(device->name), OwnedText(device->mac));
        if (device->port_table) {
            for (const auto& port : *device->port_table) {
                if (takeEveryPort) {
                    // A null entry has nothing to show and nothing a renderer could read.
                    if (port) result.ports.emplace_back(device, port);
                    continue;
                }
                if (!port || (!port->client && !port->device && !port->isp)) {
                    engine::Debug::LogWarning(
                        "Invalid connected type neither DEVICE. CLIENT or ISP!");
                    continue;
                }
                const RecordText& name = port->isp      ? port->isp->name
                                         : port->device ? port->device->name
                                                        : port->client->name;
                if (!name) continue;
                TextFold::ToLowerInto(*name, lowered);
                // The two-argument form shares ownership of the device while pointing at the port,
                // so a result keeps the port's record alive.
                if (lowered.find(filter) != std::string::npos)
                    result.ports.emplace_back(device, port);
            }
        }
        if (!result.ports.empty()) results.push_back(std::move(result));
    }
    return results;
}

bool SearchProcessor::DeviceContainsFilterSubstring(std::string_view deviceName,
                                                    std::string_view filter) {
    // Nothing is trimmed here, unlike in getSearchResult, so spaces around the filter must match
    // too.
    return TextFold::ToLower(deviceName).find(TextFold::ToLower(filter)) != std::string::npos;
}

std::vector<SearchResult> SearchProcessor::getFollowingDevices(int32_t count) {
    std::vector<SearchResult> results;
    if (prependedDeviceCount >= static_cast<int32_t>(filteredDevices.size())) {
        engine::Debug::Log("No more results to load.");
        return results;
    }
    if (count <= 0) return results;
    // With 5 devices, 3 already handed out and a count of 4, this returns 2 results and leaves the
    // counter at 5; the next call only logs.
    while (count-- > 0 && prependedDeviceCount < static_cast<int32_t>(filteredDevices.size())) {
        results.push_back(
            getDeviceAsResult(filteredDevices[static_cast<size_t>(prependedDeviceCount)]));
        ++prependedDeviceCount;
    }
    return results;
}

SearchResult SearchProcessor::getDeviceAsResult(
    const std::shared_ptr<const DeviceData>& device) const {
    // A device without ports still yields a result, so a page has one result per device, where
    // getSearchResult drops such devices.
    SearchResult result(OwnedText(device->name), OwnedText(device->mac));
    if (!device->port_table) return result;
    for (const auto& port : *device->port_table) {
        // A port with only an isp also ends here and is left out.
        if (!port || (!port->device && !port->client)) {
            engine::Debug::LogError("Invalid connected type neither DEVICE nor CLIENT!");
            continue;
        }
        const RecordText& name = port->device ? port->device->name : port->client->name;
        if (name) result.ports.emplace_back(device, port);
    }
    return result;
}

}  // namespace Halvorn::VazizuvIR
