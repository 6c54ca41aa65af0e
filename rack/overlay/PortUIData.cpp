/*
 * Builds the port records, either from explicit values or as an empty port that keeps the member
 * defaults.
 */
#include "rack/overlay/PortUIData.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

// Values are stored as given: an empty name stays empty and is not turned into EmptyPortName.
PortUIData::PortUIData(int32_t _portNumber, bool _portActive, std::string _deviceImgURL,
                       std::string _deviceNameString, std::string _model, std::string _macAddr,
                       bool _isDevice, bool _isISP, std::string _ispName, std::string _ispImgURl)
    : portNumber(_portNumber),
      portActive(_portActive),
      deviceImgURL(std::move(_deviceImgURL)),
      deviceNameString(std::move(_deviceNameString)),
      model(std::move(_model)),
      macAddr(std::move(_macAddr)),
      isDevice(_isDevice),
      isISP(_isISP),
      ispName(std::move(_ispName)),
      ispImgURL(std::move(_ispImgURl)) {}

// Only the index is set, so both names keep EmptyPortName, which is how a port panel recognises an
// empty port.
PortUIData PortUIData::Empty(int32_t index) {
    PortUIData data;
    data.portNumber = index;
    return data;
}

}  // namespace Halvorn::VazizuvIR
