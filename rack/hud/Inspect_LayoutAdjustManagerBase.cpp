/*
 * Passes a flow state to the flow switch that ModalTemplates::BuildInspectFlow assigns to the
 * layout manager.
 */
#include "rack/hud/Inspect_LayoutAdjustManagerBase.hpp"

namespace Halvorn::VazizuvIR {

void Inspect_LayoutAdjustManagerBase::LoadFlow(InspectFlowSwitch::FlowState state) {
    if (localUIFlowManager) localUIFlowManager->loadFlowUI(state);
}

}  // namespace Halvorn::VazizuvIR
