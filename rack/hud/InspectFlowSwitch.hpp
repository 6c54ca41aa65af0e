#pragma once
// The inspection canvas's switch between its plain view and its modal layer, as the HUD and the
// inspection layout manager drive it. The canvas's flow manager implements it; the inspection
// layout manager holds it (localUIFlowManager).

#include <cstdint>

namespace Halvorn::VazizuvIR {

class InspectFlowSwitch {
  public:
    enum class FlowState : int32_t { InspectUI = 0, Modals = 1 };

    virtual ~InspectFlowSwitch() = default;

    // Shows the plain view (InspectUI) or the modal layer (Modals).
    virtual void loadFlowUI(FlowState state) = 0;
};

}  // namespace Halvorn::VazizuvIR
