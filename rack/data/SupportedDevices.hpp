#pragma once
// The catalogue of the rack-mountable models the rack experience can draw ports for: 26 named
// entries, each with the model code the device list uses, the sales code and the model's physical
// port arrangement. The catalogue is the data asset assets/supported_devices.json, read and
// checked as a whole when the scene is composed; each entry's port-layout template is then built
// from its arrangement (PortLayout::BuildTemplates).
//
// The asset is one JSON object with a member per entry name (all 26, no others):
//
//     "switch24Poe": {
//         "modelBaseID": "FXS24P",            // exactly as the device list writes "model"
//         "modelSKU": "FXS-24-POE",
//         "portGroups": [                     // in port order; ports are numbered from 1
//             {"type": "RJ45", "count": 24, "rows": 2},
//             {"type": "SFP", "count": 2, "rows": 2}
//         ],
//         "wanPort": 0                        // the WAN port's number; 0 or absent: none
//     }
//
// Within a group the ports run column by column, top row first (1 above 2, 3 above 4, ...).

#include "common/JsonField.hpp"
#include "engine/core/Template.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class SupportedDevices {
  public:
    // The physical kind of a port (SPF: a cage for an SFP module of any speed).
    enum class PortType : int32_t { RJ45 = 0, SPF = 1 };
    static const char* PortTypeName(PortType type);

    // A run of ports of one kind, as the asset describes it.
    struct PortGroup {
        // "RJ45" or "SFP".
        std::string type;
        int32_t count = 0;
        int32_t rows = 1;

        static constexpr auto JsonFields() {
            return std::tuple{JsonField{"type", &PortGroup::type},
                              JsonField{"count", &PortGroup::count},
                              JsonField{"rows", &PortGroup::rows}};
        }
    };

    // One physical port of a model, in port order.
    struct PortSlot {
        int32_t portNumber = 0;  // from 1
        PortType type = PortType::RJ45;
        int32_t group = 0;   // index of its PortGroup
        int32_t row = 0;     // 0 is the top row
        int32_t column = 0;  // counted across all groups, from the left
        bool wan = false;
    };

    class DevicePortSetsConfigurator {
      public:
        // The look-up key: the model code exactly as a device's "model" in the device list.
        std::string modelBaseID;
        // The sales code.
        std::string modelSKU;
        // Instantiated under a device panel of this model; built from the arrangement.
        engine::Template modelPortLayoutTemplate;
        // The arrangement as the asset describes it, and expanded (filled when loaded).
        std::vector<PortGroup> portGroups;
        int32_t wanPort = 0;
        std::vector<PortSlot> ports;

        const engine::Template& ModelPortLayoutTemplate() const { return modelPortLayoutTemplate; }
        int32_t PortCount() const { return static_cast<int32_t>(ports.size()); }

        static constexpr auto JsonFields() {
            return std::tuple{JsonField{"modelBaseID", &DevicePortSetsConfigurator::modelBaseID},
                              JsonField{"modelSKU", &DevicePortSetsConfigurator::modelSKU},
                              JsonField{"portGroups", &DevicePortSetsConfigurator::portGroups},
                              JsonField{"wanPort", &DevicePortSetsConfigurator::wanPort}};
        }
    };

    static constexpr size_t EntryCount = 26;
    // The entries in declaration order.
    static constexpr std::array<std::string_view, EntryCount> EntryNames = {
        "switchLite16",       "switchLite24",       "switchLite48",   "switch8PoeRack",
        "switch16Poe",        "switchFlex16",       "switch24",       "switch24Poe",
        "switch24HighPower",  "switch24Pro",        "switch24ProPoe", "switch48",
        "switch48Poe",        "switch48Pro",        "switch48ProPoe", "switchEnterprise24",
        "switchEnterprise48", "switchEnterpriseXG", "aggregation8",   "aggregationPro",
        "gatewayLite",        "gatewayPro",         "gatewayMax",     "gatewayEnterprise",
        "consoleRack",        "recorderRack"};
    static constexpr std::string_view AssetFileName = "supported_devices.json";

    std::array<DevicePortSetsConfigurator, EntryCount> entries;

    // The 26 entries in declaration order.
    std::vector<const DevicePortSetsConfigurator*> AllSupportedDevices() const;
    // The entry of that name, or none.
    const DevicePortSetsConfigurator* FindEntry(std::string_view entryName) const;

    // Reads and checks the asset: every entry present (and no other), every modelBaseID non-empty
    // and unique, every arrangement sound. Gives none and says why in error otherwise.
    static std::shared_ptr<SupportedDevices> Parse(std::string_view json, std::string& error);
    // Parse of the file; a missing or broken asset logs the error
    // "SupportedDevices asset <path> is broken: <why>" and gives none.
    static std::shared_ptr<SupportedDevices> LoadFile(const std::string& path);
};

}  // namespace Halvorn::VazizuvIR
