#pragma once
// The inspection canvas's modal layer as the HUD drives it: the named modals ("Settings",
// "Filter"), the search result panel and the options panel. The canvas's modal manager implements
// it and the inspection bundle hands it to the HUD (inspectModelManager).

#include <optional>
#include <string>

namespace Halvorn::VazizuvIR {

class InspectModals {
  public:
    static constexpr const char* SettingsModal = "Settings";
    static constexpr const char* FilterModal = "Filter";

    virtual ~InspectModals() = default;

    // Opens the modal of that name; none closes the layer (back to the plain view).
    virtual void setActiveModal(const std::optional<std::string>& modalName) = 0;
    virtual void toggleFilterResultPanel(bool status) = 0;
    virtual void toggleOptions(bool status) = 0;
};

}  // namespace Halvorn::VazizuvIR
