#pragma once
// Screen facts of the running device that choose layouts.

namespace Halvorn::VazizuvIR {

class DeviceScreenFeature {
  public:
    DeviceScreenFeature(bool _tablet, bool _notch) : tablet(_tablet), notch(_notch) {}

    bool tablet;
    bool notch;
};

}  // namespace Halvorn::VazizuvIR
