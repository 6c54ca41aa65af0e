/*
 * Builds the port's text by appending to one string, calling the client's and the device's own
 * ToString only behind null checks.
 */
#include "rack/data/PortData.hpp"

#include "rack/data/DeviceData.hpp"

namespace Halvorn::VazizuvIR {

std::string PortData::ToString() const {
    std::string text = "PortData: portIdx: " + std::to_string(port_idx);
    text += "Client: ";
    if (client) text += client->ToString();
    text += "DeviceData: ";
    if (device) text += device->ToString();
    return text;
}

}  // namespace Halvorn::VazizuvIR
