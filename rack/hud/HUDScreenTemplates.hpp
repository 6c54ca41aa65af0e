#pragma once
// The rack HUD's screen canvases in their phone and tablet variants, the rows they list and the
// tint box, for the HUD manager to instantiate. Each canvas root carries its layout manager with
// its bundle of UI components wired; the object names below let a scene or a test find the parts.

#include "engine/core/Template.hpp"
#include "rack/hud/AppUITemplateSets.hpp"
#include "rack/hud/CalibrationUITemplate.hpp"
#include "rack/hud/InspectUITemplateSets.hpp"
#include "rack/overlay/FallbackClientImages.hpp"

#include <string_view>

namespace Halvorn::VazizuvIR {

class HUDScreenTemplates {
  public:
    static constexpr std::string_view CalibrationCanvasName = "Calibration UI";
    static constexpr std::string_view SetupCanvasName = "Setup Flow UI";
    static constexpr std::string_view InspectCanvasName = "Inspection UI";
    static constexpr std::string_view StatusBarName = "Status Bar";
    static constexpr std::string_view PortraitFrameName = "Portrait Frame";
    static constexpr std::string_view LandscapeFrameName = "Landscape Frame";
    static constexpr std::string_view ScanWindowName = "Scan Window";
    static constexpr std::string_view DoneButtonName = "Done Button";
    static constexpr std::string_view CancelButtonName = "Cancel Button";
    static constexpr std::string_view InspectUIContainerName = "Inspect UI";
    static constexpr std::string_view TintBoxName = "Tint Box";

    // Calibration: the phone canvas shows progress on the window outline and three circles, the
    // tablet canvas on a calibration bar; both play the calibration video.
    static engine::Template CalibrationCanvas(bool tablet);
    static CalibrationUITemplate CalibrationTemplates();

    // Set-up: scan window with the example pattern and the found border, guidance texts, the list
    // of scanned devices and the done and cancel buttons.
    static engine::Template SetupCanvas(bool tablet);
    // With the scanned-device entry of the modal templates.
    static AppUITemplateSets AppTemplates(const FallbackClientImages& fallbacks = {});

    // Inspection: the plain view (current device, change-device buttons, settings, search, quit)
    // and, from the modal templates, the modal layer ("Settings", "Filter" with the search field
    // and results), the flow switch and the ripple banner.
    static engine::Template InspectCanvas(bool tablet);
    static engine::Template NoResultRow();
    // With the search rows of the modal templates.
    static InspectUITemplateSets InspectTemplates(const FallbackClientImages& fallbacks = {});

    // A full-screen dark image behind the HUD, marked by TintBox.
    static engine::Template TintBoxTemplate();
};

}  // namespace Halvorn::VazizuvIR
