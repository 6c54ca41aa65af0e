#include "ap/ApDevice.hpp"

#include "rack/data/JSONSerializer.hpp"

namespace Halvorn::AP_RF_AR {

bool ApDevice::parseApInfo(std::string_view json, std::optional<std::vector<ApDevice>>& apDevices) {
    return VazizuvIR::JSONSerializer::Deserialize<std::vector<ApDevice>>(json, apDevices);
}

}  // namespace Halvorn::AP_RF_AR
