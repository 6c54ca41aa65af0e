#pragma once
// What one port panel shows: the client, device or ISP attached to one port of a device, or
// nothing. Device panels build one per port of their layout on every refresh.

#include <cstdint>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class PortUIData {
  public:
    // The name and ISP name of a port with nothing attached.
    static constexpr std::string_view EmptyPortName = "_$_EMPTY";

    // 0-based port index (the device list's port_idx minus 1).
    int32_t portNumber = 0;
    // The attached client's or device's active flag; false for an ISP and an empty port.
    bool portActive = false;
    // Picture of the attached client or device (an address or Base64).
    std::string deviceImgURL;
    // Name of the attached client or device; EmptyPortName on an empty port.
    std::string deviceNameString = std::string(EmptyPortName);
    std::string model;
    std::string macAddr;
    // The attachment is a network device.
    bool isDevice = false;
    // The attachment is an ISP.
    bool isISP = false;
    // EmptyPortName on an empty port.
    std::string ispName = std::string(EmptyPortName);
    // The ISP's logo (an address or Base64).
    std::string ispImgURL;

    // An empty port at index 0.
    PortUIData() = default;
    PortUIData(int32_t _portNumber, bool _portActive, std::string _deviceImgURL,
               std::string _deviceNameString, std::string _model, std::string _macAddr,
               bool _isDevice, bool _isISP, std::string _ispName, std::string _ispImgURl);

    // An empty port at `index`.
    static PortUIData Empty(int32_t index);

    bool operator==(const PortUIData&) const = default;
};

}  // namespace Halvorn::VazizuvIR
