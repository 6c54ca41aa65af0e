#pragma once
// One network device of the device list (a switch, gateway or other managed device). Records are
// made by the device-list reader, never changed afterwards, and shared as
// std::shared_ptr<const DeviceData>. A list's records and texts live in one DeviceListStorage that
// every pointer of the list shares; texts are views of it, ports and what hangs on them raw
// pointers into it.

#include "common/JsonField.hpp"
#include "rack/data/PortData.hpp"

#include "rack/data/RecordText.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class DeviceData {
  public:
    // Entries may be null (a null element of the list's table).
    using PortTable = std::span<const PortData* const>;

    // The controller's identifier (UUID in logs).
    RecordText _id;
    // The device's key everywhere in the module, as the host writes it.
    RecordText mac;
    // Model code; picks the port layout.
    RecordText model;
    RecordText name;
    // Picture: a URL or image data.
    RecordText img;
    RecordText ip;
    bool active = false;
    // One entry per port with something attached, in the host's order; none when the list has no
    // table for the device (consumers treat that as empty).
    std::optional<PortTable> port_table;

    DeviceData() = default;
    DeviceData(RecordText id, RecordText mac, RecordText model, RecordText name, RecordText img,
               RecordText ip, bool active, std::optional<PortTable> port_table);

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
