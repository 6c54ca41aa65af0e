#pragma once
// The client version of the access-point experience, as reported in crash-report metadata.

#include <string_view>

namespace Halvorn::AP_RF_AR {

class Version {
  public:
    static constexpr std::string_view ARClientVersion = "0.1.0";
};

}  // namespace Halvorn::AP_RF_AR
