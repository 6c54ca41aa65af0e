/*
 * Builds a device record by moving each part into place, and formats a record for the log with
 * absent texts printed as empty.
 */
#include "rack/data/DeviceData.hpp"

#include <fmt/format.h>

namespace Halvorn::VazizuvIR {

DeviceData::DeviceData(RecordText id, RecordText mac_, RecordText model_, RecordText name_,
                       RecordText img_, RecordText ip_, bool active_,
                       std::optional<PortTable> port_table_)
    : _id(std::move(id)),
      mac(std::move(mac_)),
      model(std::move(model_)),
      name(std::move(name_)),
      img(std::move(img_)),
      ip(std::move(ip_)),
      active(active_),
      port_table(std::move(port_table_)) {}

std::string DeviceData::ToString() const {
    std::string text =
        fmt::format("DeviceData model: {} name: {} mac: {} ip: {} UUID: {}", model.value_or(""),
                    name.value_or(""), mac.value_or(""), ip.value_or(""), _id.value_or(""));
    // A missing table and an empty one print alike. Null entries are skipped, and the port texts
    // are appended without a separator.
    if (port_table) {
        for (const auto& port : *port_table)
            if (port) text += port->ToString();
    }
    return text;
}

}  // namespace Halvorn::VazizuvIR
