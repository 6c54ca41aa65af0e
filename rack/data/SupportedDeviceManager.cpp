/*
 * Indexes the asset's entries by model code and prepares the JSON list of those codes.
 * mountDeviceTable has to run first: until then pickPortConfig finds nothing and deviceFilterJson
 * is empty.
 */
#include "rack/data/SupportedDeviceManager.hpp"

#include "engine/core/Debug.hpp"
#include "rack/data/JSONSerializer.hpp"

namespace Halvorn::VazizuvIR {

void SupportedDeviceManager::mountDeviceTable() {
    if (deviceTableMounted) return;
    if (supportedDevices) {
        // The table holds pointers into the asset, so the asset must outlive their use; emplace
        // would keep the first entry of a repeated code.
        for (const Configurator* entry : supportedDevices->AllSupportedDevices())
            portConfigsTable.emplace(entry->modelBaseID, entry);
    } else {
        engine::Debug::LogError(
            "SupportedDeviceManager has no SupportedDevices asset: no device model is supported");
    }
    std::optional<std::string> json;
    JSONSerializer::serializeSupportedDeviceList(extractSupportedDeviceList(), json);
    deviceFilterJson = json.value_or("[]");
    // Set even when the asset is absent, so a later call does not try again.
    deviceTableMounted = true;
}

std::vector<std::string> SupportedDeviceManager::extractSupportedDeviceList() const {
    std::vector<std::string> keys;
    keys.reserve(portConfigsTable.size());
    for (const auto& [key, entry] : portConfigsTable) keys.push_back(key);
    return keys;
}

const SupportedDeviceManager::Configurator* SupportedDeviceManager::pickPortConfig(
    std::string_view model) const {
    const auto it = portConfigsTable.find(std::string(model));
    return it == portConfigsTable.end() ? nullptr : it->second;
}

}  // namespace Halvorn::VazizuvIR
