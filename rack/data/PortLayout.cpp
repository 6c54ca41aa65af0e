/*
 * Turns a model's port arrangement into an engine template whose build function creates the port
 * objects and asks the factory for their panels. It fills slots and ports in step, so one index
 * fits both, and GetPortAtIndex reads the result.
 */
#include "rack/data/PortLayout.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

PortUIManager* PortLayout::GetPortAtIndex(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= ports.size()) return nullptr;
    return ports[static_cast<size_t>(i)];
}

engine::Template PortLayout::MakeTemplate(
    const SupportedDevices::DevicePortSetsConfigurator& configurator,
    PortPanelFactory makePortPanel) {
    engine::Template t;
    t.name = configurator.modelSKU + " Ports";
    // The lambda owns copies of the slots and the factory, so building does not depend on the
    // configurator still existing.
    t.build = [slots = configurator.ports,
               makePortPanel = std::move(makePortPanel)](engine::GameObject& root) {
        auto* layout = root.AddComponent<PortLayout>();
        layout->slots = slots;
        layout->ports.reserve(slots.size());
        for (const auto& slot : slots) {
            const std::string name =
                (slot.wan ? "WAN Port " : "Port ") + std::to_string(slot.portNumber);
            engine::GameObject* port = engine::GameObject::Create(name, &root.transform());
            // A slot at column 3, row 1, group 1 lands at x = 3 * 0.05 + 0.04 = 0.19 and y =
            // -0.06.
            port->transform().SetLocalPosition(
                engine::Vector3(static_cast<float>(slot.column) * ColumnPitch +
                                    static_cast<float>(slot.group) * GroupGap,
                                -static_cast<float>(slot.row) * RowPitch, 0.0f));
            // A null is stored too; skipping it would shift later panels away from their slots.
            layout->ports.push_back(makePortPanel ? makePortPanel(*port, slot) : nullptr);
        }
    };
    return t;
}

void PortLayout::BuildTemplates(SupportedDevices& asset, const PortPanelFactory& makePortPanel) {
    for (auto& entry : asset.entries)
        entry.modelPortLayoutTemplate = MakeTemplate(entry, makePortPanel);
}

}  // namespace Halvorn::VazizuvIR
