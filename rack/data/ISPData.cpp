/*
 * Formats a provider record as one line of text, with absent fields left empty.
 */
#include "rack/data/ISPData.hpp"

#include <fmt/format.h>

namespace Halvorn::VazizuvIR {

std::string ISPData::ToString() const {
    return fmt::format("ISP information name: {0}, icon url: {1}", name.value_or(""),
                       icon.value_or(""));
}

}  // namespace Halvorn::VazizuvIR
