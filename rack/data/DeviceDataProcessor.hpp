#pragma once
// The in-memory index of the network: the devices of the latest device list and the pairing of
// tracker seeds with device MACs made when a new rack is set up. One processor lives for the whole
// process (it survives scene reloads); LocalDB is the scene's front to it.

#include "engine/core/Event.hpp"
#include "rack/data/DeviceData.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class DeviceDataProcessor {
  public:
    // Tracker seed ("tr-07") -> device MAC, enumerated in key order.
    using TrackerMacTable = std::map<std::string, std::string>;

    // The type name that the MAC look-up log shows for the index.
    static constexpr std::string_view DeviceArrayTypeName = "Halvorn.VazizuvIR.DeviceData[]";

    // Raised after a parse that changed the device count (see parseDevices).
    engine::Event<> OnDeviceDataChanged;
    // The devices of the latest parsed list that have a MAC, in list order; none before the first
    // list and after a list that could not be read.
    std::optional<DeviceList> detectedDevices;
    // Made by prepareMacTrackerPair; keys are plain tracker seeds.
    std::optional<TrackerMacTable> trackerMacPair;

    // detectedDevices, or an empty array when there is none.
    DeviceList DetectedDevices() const;
    const std::optional<TrackerMacTable>& TrackedMacPair() const { return trackerMacPair; }

    // Replaces the index from a device-list document. A list that cannot be read (empty, not JSON,
    // wrong shape, the literal null) leaves no index and raises nothing. Otherwise devices without
    // a MAC are dropped and OnDeviceDataChanged is raised when there was no index before, or the
    // previous index had devices and the count changed.
    void parseDevices(std::string_view json);

    // The MAC paired with exactly this seed, or none (no pairing, or an empty seed).
    std::optional<std::string> findMacBySeed(const std::optional<std::string>& seed) const;
    // The device paired with the seed; warns and gives none before any pairing.
    std::shared_ptr<const DeviceData> pickDeviceBySeed(
        const std::optional<std::string>& seed) const;
    // The first device whose mac equals mac exactly (case-sensitive), or none.
    std::shared_ptr<const DeviceData> pickDeviceByMac(const std::optional<std::string>& mac) const;
    // The first device whose _id equals uuid exactly, or none.
    std::shared_ptr<const DeviceData> pickDeviceById(const std::optional<std::string>& uuid) const;

    // Gives every device of devicesData a distinct tracker number drawn at random from 0..n-1
    // (engine random range), keeps seed -> MAC as trackerMacPair, and returns the pairing message
    // JSON keyed by patched seeds. None (pairing untouched) without devices or without an index.
    std::optional<std::string> prepareMacTrackerPair(const std::optional<DeviceList>& devicesData);
    // The table re-keyed by patched tracker seeds, walking it in its own order; a seed whose
    // patched form is already taken is dropped (only happens to numbers outside the seed pool,
    // which all patch to "").
    TrackerMacTable patchARTrackerSeeds(const TrackerMacTable& _trackerMacPair) const;

    // A log text of the index.
    std::string ToString() const;

    // "tr-" + the number, padded with 0 to two digits.
    static std::string TrackerSeedOf(int number);
};

}  // namespace Halvorn::VazizuvIR
