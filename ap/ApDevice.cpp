/*
 * Hands the JSON text to the shared deserializer, which fills the optional list and logs failures
 * at error level.
 */
#include "ap/ApDevice.hpp"

#include "common/JsonDocument.hpp"

namespace Halvorn::AP_RF_AR {

bool ApDevice::parseApInfo(std::string_view json, std::optional<std::vector<ApDevice>>& apDevices) {
    return AR::Common::JsonDocument::Deserialize<std::vector<ApDevice>>(json, apDevices,
                                                                        engine::LogLevel::Error);
}

}  // namespace Halvorn::AP_RF_AR
