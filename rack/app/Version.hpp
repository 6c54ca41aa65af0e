/*
 * Holds the client version text as a compile-time constant for OutputVersion to display.
 */
#pragma once

#include <string_view>

namespace Halvorn::VazizuvIR {

class Version {
  public:
    static constexpr std::string_view ARClientVersion = "1.12.0.1";
};

}  // namespace Halvorn::VazizuvIR
