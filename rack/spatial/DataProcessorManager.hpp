#pragma once
// Holder of the rack experience's data processors. One exists for the whole process (Shared(),
// which the rack AppManager hands out as its DataProcessorManager()), so the device index, the
// tracker pairing and the spatial records survive a reload of the rack scene.

#include "rack/data/DeviceDataProcessor.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Halvorn::VazizuvIR {

class DataProcessorManager {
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
};

}  // namespace Halvorn::VazizuvIR
