#pragma once
// The device list read the plain way, through the typed mapping layer into records that own their
// texts: the module's own reader (JSONSerializer::parseDevices) must agree with it on every input,
// value for value and warning for warning. Used by the reader's tests and its fuzz target.

#include "common/JsonDocument.hpp"
#include "common/JsonField.hpp"
#include "engine/core/Debug.hpp"
#include "rack/data/JSONSerializer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Halvorn::VazizuvIR::reference {

using AR::Common::JsonField;

struct Client {
    std::optional<std::string> _id, mac, model, name, img;
    bool active = false;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"_id", &Client::_id},     JsonField{"mac", &Client::mac},
                          JsonField{"model", &Client::model}, JsonField{"name", &Client::name},
                          JsonField{"img", &Client::img},     JsonField{"active", &Client::active}};
    }
};

struct Isp {
    std::optional<std::string> name, icon;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"name", &Isp::name}, JsonField{"icon", &Isp::icon}};
    }
};

struct Device;

struct Port {
    int32_t port_idx = 0;
    std::shared_ptr<const Client> client;
    std::shared_ptr<const Device> device;
    std::shared_ptr<const Isp> isp;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"port_idx", &Port::port_idx},
                          JsonField{"client", &Port::client}, JsonField{"device", &Port::device},
                          JsonField{"isp", &Port::isp}};
    }
};

struct Device {
    std::optional<std::string> _id, mac, model, name, img, ip;
    bool active = false;
    std::optional<std::vector<std::shared_ptr<const Port>>> port_table;
    static constexpr auto JsonFields() {
        return std::tuple{
            JsonField{"_id", &Device::_id},       JsonField{"mac", &Device::mac},
            JsonField{"model", &Device::model},   JsonField{"name", &Device::name},
            JsonField{"img", &Device::img},       JsonField{"ip", &Device::ip},
            JsonField{"active", &Device::active}, JsonField{"port_table", &Device::port_table}};
    }
};

// What a reading gave: the result, the list written back as JSON (none without a list) and
// every log line.
struct Outcome {
    bool ok = false;
    std::optional<std::string> written;
    std::vector<std::string> logged;

    bool operator==(const Outcome&) const = default;
};

inline Outcome ReadWithMapping(std::string_view text) {
    Halvorn::engine::LogCapture log;
    Outcome outcome;
    std::optional<std::vector<std::shared_ptr<const Device>>> list;
    outcome.ok = AR::Common::JsonDocument::Deserialize(text, list);
    if (list) AR::Common::JsonDocument::Serialize(*list, outcome.written);
    outcome.logged = log.texts();
    return outcome;
}

inline Outcome ReadWithModule(std::string_view text) {
    Halvorn::engine::LogCapture log;
    Outcome outcome;
    std::optional<DeviceList> list;
    outcome.ok = JSONSerializer::parseDevices(text, list);
    if (list) JSONSerializer::Serialize(*list, outcome.written);
    outcome.logged = log.texts();
    return outcome;
}

}  // namespace Halvorn::VazizuvIR::reference
