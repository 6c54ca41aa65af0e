// Fuzz target for the supported-model asset (supported_devices.json): any input gives an asset or
// a reason, never a crash. An asset that loads has every entry with a unique model code and port
// slots that agree with its port groups.
//
//   build-fuzz/tests/fuzz_supported_devices tests/fuzz/corpus/supported_devices

#include "rack/data/SupportedDevices.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

using Halvorn::VazizuvIR::SupportedDevices;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::shared_ptr<SupportedDevices> asset = SupportedDevices::Parse(text, error);
    if (!asset) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto all = asset->AllSupportedDevices();
    if (all.size() != SupportedDevices::EntryCount) std::abort();
    std::set<std::string> ids;
    for (size_t i = 0; i < all.size(); ++i) {
        const SupportedDevices::DevicePortSetsConfigurator* entry = all[i];
        if (!entry || entry->modelBaseID.empty() || !ids.insert(entry->modelBaseID).second)
            std::abort();
        if (asset->FindEntry(SupportedDevices::EntryNames[i]) != entry) std::abort();
        int64_t declared = 0;
        for (const auto& group : entry->portGroups) declared += group.count;
        if (declared != static_cast<int64_t>(entry->ports.size())) std::abort();
        for (size_t p = 0; p < entry->ports.size(); ++p) {
            const SupportedDevices::PortSlot& slot = entry->ports[p];
            if (slot.portNumber != static_cast<int32_t>(p) + 1) std::abort();
            if (slot.group < 0 || static_cast<size_t>(slot.group) >= entry->portGroups.size())
                std::abort();
        }
    }
    return 0;
}
