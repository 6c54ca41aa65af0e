#pragma once
// One port of a device with what is attached to it. A port normally carries exactly one of
// client, device and isp; consumers that need one name choose their own order. The attached
// records belong to the same list as the port (DeviceListStorage): whoever keeps one beyond the
// list keeps a shared pointer of the list (std::shared_ptr's aliasing constructor on the device).

#include "common/JsonField.hpp"
#include "rack/data/ClientData.hpp"
#include "rack/data/ISPData.hpp"

#include <cstdint>
#include <string>
#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class DeviceData;

struct PortData {
    // Counting from 1.
    int32_t port_idx = 0;
    const ClientData* client = nullptr;
    // Another managed device; its own port_table may be absent.
    const DeviceData* device = nullptr;
    const ISPData* isp = nullptr;

    // "PortData: portIdx: " + port_idx + "Client: " + client + "DeviceData: " + device; isp is not
    // shown, and an absent client or device leaves its label alone.
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"port_idx", &PortData::port_idx},
                          JsonField{"client", &PortData::client},
                          JsonField{"device", &PortData::device}, JsonField{"isp", &PortData::isp}};
    }
};

}  // namespace Halvorn::VazizuvIR
