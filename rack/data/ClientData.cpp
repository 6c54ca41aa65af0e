/*
 * Formats a client as one log text; absent fields print as empty, and img and active are left out.
 */
#include "rack/data/ClientData.hpp"

#include <fmt/format.h>

namespace Halvorn::VazizuvIR {

std::string ClientData::ToString() const {
    return fmt::format("ClientData UUID: {0}, mac: {1} model: {2} name: {3}", _id.value_or(""),
                       mac.value_or(""), model.value_or(""), name.value_or(""));
}

}  // namespace Halvorn::VazizuvIR
