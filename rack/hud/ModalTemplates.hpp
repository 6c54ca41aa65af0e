#pragma once
// The inspection canvas's flow parts and the rows its lists are made of, built in code:
//   - BuildInspectFlow puts on an inspection canvas the flow switch (LocalUIFlowManager on the
//     canvas root), the modal layer ("Modals", with InspectModelManager) holding the "Settings"
//     modal (options panel with the exit and delete entries, confirmation dialog, close button)
//     and the "Filter" modal (search field, close button, scrolling result panel), and the ripple
//     banner; it fills the parts of the canvas's bundle it made and hands the flow switch to the
//     canvas's layout manager;
//   - the search result rows (device title, attachment on a port) and the scanned-device entry.
// The object names below let a scene or a test find the parts.

#include "engine/core/Template.hpp"
#include "rack/hud/DynamicalInspectUIComps.hpp"
#include "rack/overlay/FallbackClientImages.hpp"

#include <string_view>

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::VazizuvIR {

class Inspect_LayoutAdjustManager;
class InspectModelManager;
class LocalUIFlowManager;
class RippleEffectUIController;

class ModalTemplates {
  public:
    static constexpr std::string_view ModalsName = "Modals";
    static constexpr std::string_view SettingsModalName = "Settings";
    static constexpr std::string_view FilterModalName = "Filter";
    static constexpr std::string_view OptionsName = "Options";
    static constexpr std::string_view OptionsButtonName = "Options Button";
    static constexpr std::string_view ExitAREntryName = "Exit AR";
    static constexpr std::string_view DeleteARRackEntryName = "Delete AR Rack";
    static constexpr std::string_view SettingsCloseName = "Settings Close";
    static constexpr std::string_view ConfirmationName = "Confirmation";
    static constexpr std::string_view ConfirmName = "Confirm";
    static constexpr std::string_view CancelName = "Cancel";
    static constexpr std::string_view SearchFieldName = "Search Field";
    static constexpr std::string_view SearchCloseName = "Search Close";
    static constexpr std::string_view SearchResultPanelName = "Search Result Panel";
    static constexpr std::string_view SearchResultsName = "Search Results";
    static constexpr std::string_view RippleBannerName = "Ripple Banner";
    static constexpr std::string_view RippleContainerName = "Banner";
    static constexpr std::string_view RippleCloseName = "Close Ripple";

    struct InspectFlow {
        LocalUIFlowManager* localUIFlowManager = nullptr;
        InspectModelManager* inspectModelManager = nullptr;
        RippleEffectUIController* rippleEffectUIController = nullptr;
    };

    // `plainView` is the canvas's plain view (a child of `canvasRoot`); `layout` may be null.
    // Sets comps.inspectModelManager, settingsCloseBtn, searchCloseBtn, searchFilterInput,
    // searchResultTrans and rippleEffectUIController; the plain view's buttons stay the caller's.
    static InspectFlow BuildInspectFlow(engine::GameObject& canvasRoot,
                                        engine::GameObject& plainView,
                                        Inspect_LayoutAdjustManager* layout,
                                        DynamicalInspectUIComps& comps, bool tablet);

    // A device's name in the search results (FilterDeviceTitleUIManager).
    static engine::Template DeviceTitleRow();
    // An attachment on a port in the search results (FilterClientUIManager); tapping locates it.
    static engine::Template ClientResultRow(FallbackClientImages fallbacks);
    // One scanned device of the set-up list (SpatialRecordUIManager).
    static engine::Template ScannedDeviceEntry(FallbackClientImages fallbacks);
};

}  // namespace Halvorn::VazizuvIR
