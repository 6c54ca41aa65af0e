/*
 * Keeps an index of the latest device list and answers look-ups by MAC, id or tracker seed.
 * parseDevices replaces the index; prepareMacTrackerPair, which needs an index, pairs random
 * tracker numbers with MACs. pickDeviceBySeed then goes from seed to MAC through the pairing and
 * from MAC to device through the index. A later parse leaves the pairing alone, so a seed may lead
 * to a MAC that is no longer listed, which gives null. Returned devices share ownership and
 * outlive a replaced index.
 */
#include "rack/data/DeviceDataProcessor.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Random.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/TrackerSeeds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace Halvorn::VazizuvIR {

DeviceList DeviceDataProcessor::DetectedDevices() const {
    return detectedDevices ? *detectedDevices : DeviceList{};
}

void DeviceDataProcessor::parseDevices(std::string_view json) {
    std::optional<DeviceList> parsed;
    if (!JSONSerializer::parseDevices(json, parsed) || !parsed) {
        detectedDevices.reset();
        return;
    }
    DeviceList kept;
    kept.reserve(parsed->size());
    for (auto& device : *parsed)
        if (device && device->IsInitiated()) kept.push_back(std::move(device));

    // Worked out before the move below replaces the old count. Going from 5 devices to 4 raises
    // the event; 5 replaced by 5 others does not. The event itself comes after the move, so
    // handlers read the new index.
    const bool raise = !detectedDevices.has_value() ||
                       (!detectedDevices->empty() && detectedDevices->size() != kept.size());
    detectedDevices = std::move(kept);
    if (raise) OnDeviceDataChanged.Raise();
}

std::optional<std::string> DeviceDataProcessor::findMacBySeed(
    const std::optional<std::string>& seed) const {
    if (!trackerMacPair || !seed || seed->empty()) return std::nullopt;
    const auto it = trackerMacPair->find(*seed);
    if (it == trackerMacPair->end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const DeviceData> DeviceDataProcessor::pickDeviceBySeed(
    const std::optional<std::string>& seed) const {
    // An empty pairing counts as none. A seed missing from an existing pairing gives no MAC, which
    // pickDeviceByMac answers with null, so the warning is kept for the case without a pairing.
    if (trackerMacPair && !trackerMacPair->empty()) return pickDeviceByMac(findMacBySeed(seed));
    engine::Debug::LogWarning("trackerMacPair null. please launch prepareMacTrackerPair first");
    return nullptr;
}

std::shared_ptr<const DeviceData> DeviceDataProcessor::pickDeviceByMac(
    const std::optional<std::string>& mac) const {
    engine::Debug::Log(fmt::format("detectedDevices: {}",
                                   detectedDevices ? DeviceArrayTypeName : std::string_view{}));
    if (!detectedDevices || !mac) return nullptr;
    for (const auto& device : *detectedDevices)
        if (device && device->mac == mac) return device;
    return nullptr;
}

std::shared_ptr<const DeviceData> DeviceDataProcessor::pickDeviceById(
    const std::optional<std::string>& uuid) const {
    if (!detectedDevices || !uuid) return nullptr;
    for (const auto& device : *detectedDevices)
        if (device && device->_id == uuid) return device;
    return nullptr;
}

std::string DeviceDataProcessor::TrackerSeedOf(int number) {
    // Two digits are a minimum width: 7 gives "tr-07" and 100 gives "tr-100".
    return fmt::format("tr-{:02d}", number);
}

std::optional<std::string> DeviceDataProcessor::prepareMacTrackerPair(
    const std::optional<DeviceList>& devicesData) {
    if (!devicesData || !detectedDevices) return std::nullopt;

    // The pool of unused numbers. Each drawn number is erased, so none is given twice: from {0, 1,
    // 2} a pick of index 1 takes number 1 and leaves {0, 2}, where index 1 now means number 2.
    // Null elements count towards the pool but draw nothing, so some numbers may stay unused.
    std::vector<int> freeNumbers(devicesData->size());
    for (size_t i = 0; i < freeNumbers.size(); ++i) freeNumbers[i] = static_cast<int>(i);

    TrackerMacTable pairs;
    for (const auto& device : *devicesData) {
        if (!device) continue;
        const int pick = engine::Random::Range(0, static_cast<int>(freeNumbers.size()));
        const int number = freeNumbers[static_cast<size_t>(pick)];
        freeNumbers.erase(freeNumbers.begin() + pick);
        pairs.insert_or_assign(TrackerSeedOf(number), device->mac.value_or(""));
    }
    trackerMacPair = std::move(pairs);

    std::optional<std::string> json;
    JSONSerializer::serializeMacTrackerPairs(patchARTrackerSeeds(*trackerMacPair), json);
    return json;
}

DeviceDataProcessor::TrackerMacTable DeviceDataProcessor::patchARTrackerSeeds(
    const TrackerMacTable& _trackerMacPair) const {
    TrackerMacTable patched;
    for (const auto& [seed, mac] : _trackerMacPair)
        patched.try_emplace(TrackerSeeds::ObtainPatchedTrackerSeed(seed), mac);
    return patched;
}

std::string DeviceDataProcessor::ToString() const {
    std::string text;
    if (!detectedDevices) return text;
    for (const auto& device : *detectedDevices) {
        if (!device) continue;
        text += fmt::format("------- {} | {} ---------", device->name.value_or(""),
                            device->ip.value_or(""));
        if (!device->port_table) {
            text += "----- table is null";
            continue;
        }
        text += std::to_string(device->port_table->size());
        for (const auto& port : *device->port_table) {
            // Written before the null test, so a null port still leaves its mark in the text.
            text += "---- Table ----";
            if (!port) continue;
            if (port->client) text += port->client->ToString();
            if (port->device) text += port->device->ToString();
        }
    }
    return text;
}

}  // namespace Halvorn::VazizuvIR
