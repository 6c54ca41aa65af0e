#pragma once
// What placement puts under the anchor: the proxy that stands for the content while a placement
// is confirmed, and the content itself.

#include <string_view>

namespace Halvorn::engine {
struct Template;
}

namespace Halvorn::AP_RF_AR {

class ApPlacementTemplates {
  public:
    static constexpr std::string_view ProxyName = "AP Proxy";
    static constexpr std::string_view AnchorContentName = "AP Anchor";
    static constexpr std::string_view PanelName = "AP Panel";
    static constexpr std::string_view DebugAxisName = "Debug Axis";
    // Edge of the proxy's collider cube, metres.
    static constexpr float ProxySize = 0.3f;
    // Metres per pixel of the panel at the anchor.
    static constexpr float PanelScale = 0.0005f;

    // The proxy: a ProxyAnchor with a cube collider around the anchor, and a hidden debug object.
    static const engine::Template& Proxy();
    // The content at the access point: the APAnchor root with the RF visualisation, hidden debug
    // axes and the AP info panel on a world-space canvas that turns to face the camera.
    static const engine::Template& AnchorContent();
};

}  // namespace Halvorn::AP_RF_AR
