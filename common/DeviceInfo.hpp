#pragma once
// Facts about the running device: its operating system and model.

#include "common/DeviceScreenFeature.hpp"

#include <span>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class DeviceInfo {
  public:
    static constexpr std::string_view Android = "Android";
    static constexpr std::string_view iOS = "iOS";

    // "iOS", "Android", or the platform's operating-system text when it is neither.
    static std::string getOSKeyword();
    static bool IsAndroid();
    static bool IsIOS();
    // True when the device's model identifier equals one of the entries (exact match).
    static bool CheckIfCurrentDeviceIs(std::span<const std::string> devicesToCheck);
    static DeviceScreenFeature getDeviceScreenFeature();
};

}  // namespace Halvorn::VazizuvIR
