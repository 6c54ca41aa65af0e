#pragma once
// An end client attached to a device port, as the device list describes it. Its texts view the
// storage of the list it was read from (RecordText.hpp).

#include "common/JsonField.hpp"
#include "rack/data/RecordText.hpp"

#include <string>
#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

struct ClientData {
    RecordText _id;
    RecordText mac;
    RecordText model;
    // The text that search matches against.
    RecordText name;
    RecordText img;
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
