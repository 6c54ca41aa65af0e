#pragma once
// Switches the inspection canvas between its plain view (device info, change-device buttons,
// settings and search buttons) and its modal layer. Each switch re-applies the inspection layout
// for the current orientation and refreshes the scan window centre.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "rack/hud/InspectFlowSwitch.hpp"

namespace Halvorn::VazizuvIR {

class Inspect_LayoutAdjustManager;

class LocalUIFlowManager : public engine::Component, public InspectFlowSwitch {
  public:
    using FlowState = InspectFlowSwitch::FlowState;

    engine::Ref<Inspect_LayoutAdjustManager> inspectLayoutAdjustManager;
    engine::Ref<engine::GameObject> inspectUIContainer;
    engine::Ref<engine::GameObject> modalsContainer;

    // The plain view is active exactly in InspectUI, the modal layer exactly in Modals.
    void loadFlowUI(FlowState state) override;
};

}  // namespace Halvorn::VazizuvIR
