#pragma once
// One network device of the device list (a switch, gateway or other managed device). Records are
// made by the JSON reader, never changed afterwards, and shared as std::shared_ptr<const ...>.

#include "common/JsonField.hpp"
#include "rack/data/PortData.hpp"

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class DeviceData {
  public:
    using PortTable = std::vector<std::shared_ptr<const PortData>>;

    // The controller's identifier (UUID in logs).
    std::optional<std::string> _id;
    // The device's key everywhere in the module, as the host writes it.
    std::optional<std::string> mac;
    // Model code; picks the port layout.
    std::optional<std::string> model;
    std::optional<std::string> name;
    // Picture: a URL or image data.
    std::optional<std::string> img;
    std::optional<std::string> ip;
    bool active = false;
    // One entry per port with something attached, in the host's order; none when the list has no
    // table for the device (consumers treat that as empty).
    std::optional<PortTable> port_table;

    DeviceData() = default;
    DeviceData(std::optional<std::string> id, std::optional<std::string> mac,
               std::optional<std::string> model, std::optional<std::string> name,
               std::optional<std::string> img, std::optional<std::string> ip, bool active,
               std::optional<PortTable> port_table);

    // mac is neither none nor empty.
    bool IsInitiated() const { return mac.has_value() && !mac->empty(); }

    // "DeviceData model: {model} name: {name} mac: {mac} ip: {ip} UUID: {_id}" followed directly by
    // the text of every port.
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"_id", &DeviceData::_id},
                          JsonField{"mac", &DeviceData::mac},
                          JsonField{"model", &DeviceData::model},
                          JsonField{"name", &DeviceData::name},
                          JsonField{"img", &DeviceData::img},
                          JsonField{"ip", &DeviceData::ip},
                          JsonField{"active", &DeviceData::active},
                          JsonField{"port_table", &DeviceData::port_table}};
    }
};

// A device list as read: elements may be null.
using DeviceList = std::vector<std::shared_ptr<const DeviceData>>;

}  // namespace Halvorn::VazizuvIR
