/*
 * Keeps one process-wide set of processors in a replaceable holder and answers two questions from
 * it: which MACs the loaded layout names, and whether a scanned seed may get a panel. Access
 * through Shared() also registers the holder as the current data source, so the data layer and the
 * rack scene work on the same object.
 */
#include "rack/spatial/DataProcessorManager.hpp"

#include "engine/core/Debug.hpp"
#include "rack/data/SearchProcessor.hpp"

namespace Halvorn::VazizuvIR {

namespace {
std::unique_ptr<DataProcessorManager>& sharedHolder() {
    static std::unique_ptr<DataProcessorManager> holder = std::make_unique<DataProcessorManager>();
    return holder;
}
}  // namespace

DataProcessorManager& DataProcessorManager::Shared() {
    DataProcessorManager& shared = *sharedHolder();
    // Restores the registration when another source was made current in between.
    if (Current() != &shared) SetCurrent(&shared);
    return shared;
}

void DataProcessorManager::ResetShared() {
    auto fresh = std::make_unique<DataProcessorManager>();
    SetCurrent(fresh.get());
    // The new holder is made current before this assignment destroys the old one. References taken
    // from an earlier Shared() call must be fetched again.
    sharedHolder() = std::move(fresh);
}

std::optional<std::vector<std::optional<std::string>>> DataProcessorManager::LoadedLayoutMacs()
    const {
    return SearchProcessor::LayoutMacsOf(spatialRecordProcessor.LoadedRecord());
}

bool DataProcessorManager::validateSeed(const std::optional<std::string>& seed,
                                        bool setupFlow) const {
    if (setupFlow) {
        if (deviceDataProcessor.findMacBySeed(seed)) return true;
        engine::Debug::LogWarning(
            "Target device mac not found in trackerMacPairs; will not generate UI for the "
            "tracker.");
        return false;
    }
    int32_t idx = -1;
    // A missing seed fails without a look-up; idx only satisfies the call.
    if (seed && spatialRecordProcessor.FindLoadedRecordDeviceBySeed(*seed, idx)) return true;
    engine::Debug::LogWarning("Did not find targeting tracker in spatial record, with seed: " +
                              seed.value_or("") + "; will not generate UI for the tracker.");
    return false;
}

}  // namespace Halvorn::VazizuvIR
