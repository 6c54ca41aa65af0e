#pragma once
// The port panel of a WAN port: it shows the ISP reached through the port (logo and name) and
// counts as active while there is one. A client or device on a WAN port shows as an inactive
// attachment and leaves the name text as it was.
//
// Its picture requests are not remembered, so it asks the sprite loader again on every enable
// (the loader's cache answers repeated requests).

#include "rack/overlay/PortUIManager.hpp"

#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class WANPortUIManager : public PortUIManager {
  public:
    // The cache key of an ISP logo without an ISP name.
    static constexpr std::string_view FallbackSpriteKey = "fallbackSprite";

    void updateUIAttributes(const PortUIData& portUIData) override;

  protected:
    void prepareImage(const std::string& imgURL) override;
};

}  // namespace Halvorn::VazizuvIR
