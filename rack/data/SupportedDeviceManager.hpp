#pragma once
// The rack scene's table of supported models by model code, mounted once from the SupportedDevices
// asset, and the supported-model list sent with the device-list request.

#include "common/Singleton.hpp"
#include "rack/data/SupportedDevices.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Halvorn::VazizuvIR {

class SupportedDeviceManager : public Halvorn::AR::Common::Singleton<SupportedDeviceManager> {
  public:
    using Configurator = VazizuvIR::SupportedDevices::DevicePortSetsConfigurator;

    // Set in the scene.
    std::shared_ptr<const VazizuvIR::SupportedDevices> supportedDevices;
    // modelBaseID (exact, case-sensitive) -> entry of the asset; empty until mounted.
    std::unordered_map<std::string, const Configurator*> portConfigsTable;
    bool deviceTableMounted = false;
    // The supported-model list JSON; empty until mounted.
    std::string deviceFilterJson;

    const std::shared_ptr<const VazizuvIR::SupportedDevices>& SupportedDevices() const {
        return supportedDevices;
    }

    // Fills the table and deviceFilterJson from the asset, once per scene. Without an asset it
    // logs an error and mounts an empty table (the list is then "[]").
    void mountDeviceTable();
    // The table's keys in its own enumeration order.
    std::vector<std::string> extractSupportedDeviceList() const;
    // The entry whose modelBaseID equals model exactly, or none.
    const Configurator* pickPortConfig(std::string_view model) const;
};

}  // namespace Halvorn::VazizuvIR
