#pragma once
// An end client attached to a device port, as the device list describes it.

#include "common/JsonField.hpp"

#include <optional>
#include <string>
#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

struct ClientData {
    std::optional<std::string> _id;
    std::optional<std::string> mac;
    std::optional<std::string> model;
    // The text that search matches against.
    std::optional<std::string> name;
    std::optional<std::string> img;
    bool active = false;

    // "ClientData UUID: {0}, mac: {1} model: {2} name: {3}"
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{
            JsonField{"_id", &ClientData::_id},     JsonField{"mac", &ClientData::mac},
            JsonField{"model", &ClientData::model}, JsonField{"name", &ClientData::name},
            JsonField{"img", &ClientData::img},     JsonField{"active", &ClientData::active}};
    }
};

}  // namespace Halvorn::VazizuvIR
