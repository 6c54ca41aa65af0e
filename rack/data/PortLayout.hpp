#pragma once
// The component at the root of a model's port-layout template: the model's port panels in port
// order (index 0 is port number 1), placed in the model's physical arrangement.
//
// The templates are built from the SupportedDevices asset when the scene is composed. The port
// panels themselves come from the device-panel code through a factory, called once per physical
// port with the port's own object (already named and placed) and its slot.

#include "engine/core/Component.hpp"
#include "engine/core/Template.hpp"
#include "rack/data/SupportedDevices.hpp"

#include <functional>
#include <vector>

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::VazizuvIR {

class PortUIManager;

class PortLayout : public engine::Component {
  public:
    // Set in the template: one port panel per physical port, in port order.
    std::vector<PortUIManager*> ports;
    // The physical port each entry of ports stands for.
    std::vector<SupportedDevices::PortSlot> slots;

    const std::vector<PortUIManager*>& Ports() const { return ports; }
    // ports[i] when 0 <= i < the number of ports, otherwise none.
    PortUIManager* GetPortAtIndex(int i) const;

    // Spacing of the port objects in the layout's local units: columns to the right, rows
    // downwards, and an extra gap between port groups.
    static constexpr float ColumnPitch = 0.05f;
    static constexpr float RowPitch = 0.06f;
    static constexpr float GroupGap = 0.04f;

    // Makes the port panel of one port on its object; may give none (the layout then holds none
    // at that index).
    using PortPanelFactory = std::function<PortUIManager*(engine::GameObject& portObject,
                                                          const SupportedDevices::PortSlot& slot)>;

    // The layout template of one model: a root named after the model's sales code with a
    // PortLayout, and one child per physical port named "Port <number>" (a WAN port
    // "WAN Port <number>") at its row and column.
    static engine::Template MakeTemplate(
        const SupportedDevices::DevicePortSetsConfigurator& configurator,
        PortPanelFactory makePortPanel);
    // Sets every entry's modelPortLayoutTemplate.
    static void BuildTemplates(SupportedDevices& asset, const PortPanelFactory& makePortPanel);
};

}  // namespace Halvorn::VazizuvIR
