#pragma once
// The banner shown while a located client's port ripples: the client's name (at most
// MaxClientNameLength UTF-16 code units) and a close button. Hidden at start.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/RippleBanner.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class RippleEffectUIController : public engine::Component, public RippleBanner {
  public:
    static constexpr int16_t MaxClientNameLength = 25;

    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::Text> deviceText;
    engine::Ref<engine::Button> closeButton;

    engine::Button* CloseRippleEffectButton() const override { return closeButton.get(); }

    void Start() override;

    // Shows (true) or hides the banner.
    void Enable(bool flag) override;
    // An empty text keeps the shown name; a longer one is cut to MaxClientNameLength code units
    // (never inside a character).
    void SetDeviceText(const std::string& text) override;

    // The longest prefix of UTF-8 `text` that fits in `maxUnits` UTF-16 code units, cut at a
    // character boundary.
    static std::string_view TruncateUtf16(std::string_view text, int maxUnits);
};

}  // namespace Halvorn::VazizuvIR
