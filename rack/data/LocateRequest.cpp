/*
 * Stores a device MAC and port number as given, without checking either, and formats them for
 * display as text.
 */
#include "rack/data/LocateRequest.hpp"

#include <fmt/format.h>

namespace Halvorn::VazizuvIR {

LocateRequest::LocateRequest(std::string _deviceMac, int32_t _portIdx)
    : deviceMac(std::move(_deviceMac)), portIdx(_portIdx) {}

std::string LocateRequest::ToString() const {
    return fmt::format("deviceMac: {0} portIdx: {1}", deviceMac, portIdx);
}

}  // namespace Halvorn::VazizuvIR
