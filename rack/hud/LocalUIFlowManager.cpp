#include "rack/hud/LocalUIFlowManager.hpp"

#include "rack/hud/Inspect_LayoutAdjustManager.hpp"

namespace Halvorn::VazizuvIR {

void LocalUIFlowManager::loadFlowUI(FlowState state) {
    if (inspectUIContainer) inspectUIContainer->SetActive(state == FlowState::InspectUI);
    if (modalsContainer) modalsContainer->SetActive(state == FlowState::Modals);
    // Re-applies the orientation layout and reports the scan window centre at the end of frame.
    if (inspectLayoutAdjustManager) inspectLayoutAdjustManager->forceUpdateScanWindowCenter();
}

}  // namespace Halvorn::VazizuvIR
