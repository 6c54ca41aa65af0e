#pragma once
// The internet provider reached through a (WAN) port.

#include "common/JsonField.hpp"
#include "rack/data/RecordText.hpp"

#include <string>
#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

struct ISPData {
    RecordText name;
    // Provider logo: a URL or image data.
    RecordText icon;

    // "ISP information name: {0}, icon url: {1}"
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"name", &ISPData::name}, JsonField{"icon", &ISPData::icon}};
    }
};

}  // namespace Halvorn::VazizuvIR
