#pragma once
// One rack device in the search results, with its matching ports (shared records, not copies).

#include "rack/data/PortData.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

struct SearchResult {
    // The rack device's name and MAC.
    std::optional<std::string> name;
    std::optional<std::string> mac;
    // In the device's port_table order.
    std::vector<std::shared_ptr<const PortData>> ports;

    SearchResult(std::optional<std::string> _name, std::optional<std::string> _mac);

    // "SearchResult name: " + name + " mac: " + mac followed directly by every port's text.
    std::string ToString() const;
};

}  // namespace Halvorn::VazizuvIR
