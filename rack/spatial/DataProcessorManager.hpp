#pragma once
// Holder of the rack experience's data processors. One exists for the whole process (Shared(),
// which the rack AppManager hands out as its DataProcessorManager()), so the device index, the
// tracker pairing and the spatial records survive a reload of the rack scene. The shared holder is
// the data layer's current RackDataSource.

#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/data/RackDataSource.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

class DataProcessorManager final : public RackDataSource {
  public:
    // The working and loaded spatial records.
    SpatialRecordProcessor spatialRecordProcessor;
    DeviceDataProcessor deviceDataProcessor;

    // Whether a scanned tracker may get a device panel: while a new rack is set up, when the seed
    // is paired with a MAC; while a stored rack is resumed, when the loaded record holds the seed.
    bool validateSeed(const std::optional<std::string>& seed, bool setupFlow) const;

    // The process-lifetime holder, created on first use.
    static DataProcessorManager& Shared();
    // Replaces it with a new one (new, empty processors).
    static void ResetShared();

    DeviceDataProcessor& DeviceIndex() override { return deviceDataProcessor; }
    std::optional<std::vector<std::optional<std::string>>> LoadedLayoutMacs() const override;
};

}  // namespace Halvorn::VazizuvIR
