#pragma once
// Layout manager of the inspection canvas: the flow state goes to the canvas's flow switch.

#include "rack/hud/InspectFlowSwitch.hpp"
#include "rack/hud/LayoutAdjustManagerBase.hpp"

namespace Halvorn::VazizuvIR {

class Inspect_LayoutAdjustManagerBase : public LayoutAdjustManagerBase {
  public:
    InspectFlowSwitch* localUIFlowManager = nullptr;

    // Forwards to the flow switch (nothing without one).
    void LoadFlow(InspectFlowSwitch::FlowState state);

  protected:
    Inspect_LayoutAdjustManagerBase() = default;
};

}  // namespace Halvorn::VazizuvIR
