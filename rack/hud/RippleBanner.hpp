#pragma once
// The banner shown while a located client's port ripples, as the HUD drives it. The canvas's
// ripple controller implements it and the inspection bundle hands it to the HUD
// (rippleEffectUIController).

#include <string>

namespace Halvorn::engine {
class Button;
}

namespace Halvorn::VazizuvIR {

class RippleBanner {
  public:
    virtual ~RippleBanner() = default;

    virtual void Enable(bool flag) = 0;
    virtual void SetDeviceText(const std::string& text) = 0;
    // The banner's close button; null when it has none.
    virtual engine::Button* CloseRippleEffectButton() const = 0;
};

}  // namespace Halvorn::VazizuvIR
