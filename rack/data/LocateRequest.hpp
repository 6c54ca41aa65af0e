#pragma once
// A request to find a client on the rack: the device whose port it is on, and that port's number.

#include <cstdint>
#include <string>

namespace Halvorn::VazizuvIR {

struct LocateRequest {
    std::string deviceMac;
    int32_t portIdx = 0;

    LocateRequest(std::string _deviceMac, int32_t _portIdx);

    // "deviceMac: {0} portIdx: {1}"
    std::string ToString() const;
};

}  // namespace Halvorn::VazizuvIR
