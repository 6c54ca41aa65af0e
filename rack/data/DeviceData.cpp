#include "rack/data/DeviceData.hpp"

namespace Halvorn::VazizuvIR {

DeviceData::DeviceData(std::optional<std::string> id, std::optional<std::string> mac_,
                       std::optional<std::string> model_, std::optional<std::string> name_,
                       std::optional<std::string> img_, std::optional<std::string> ip_,
                       bool active_, std::optional<PortTable> port_table_)
    : _id(std::move(id)),
      mac(std::move(mac_)),
      model(std::move(model_)),
      name(std::move(name_)),
      img(std::move(img_)),
      ip(std::move(ip_)),
      active(active_),
      port_table(std::move(port_table_)) {}

std::string DeviceData::ToString() const {
    std::string text = "DeviceData model: " + model.value_or("") + " name: " + name.value_or("") +
                       " mac: " + mac.value_or("") + " ip: " + ip.value_or("") +
                       " UUID: " + _id.value_or("");
    if (port_table) {
        for (const auto& port : *port_table)
            if (port) text += port->ToString();
    }
    return text;
}

}  // namespace Halvorn::VazizuvIR
