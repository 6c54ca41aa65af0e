#pragma once
// What the rack's spatial layer knows of a device panel: a component on the panel's object (its
// transform is where the panel stands), the name of the device it shows, and how a panel placed
// from a stored layout is filled with its device. The overlay's DeviceUIManager is the panel.

#include "engine/core/Component.hpp"
#include "rack/data/DeviceData.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Halvorn::VazizuvIR {

class RackDevicePanel : public engine::Component {
  public:
    // The name of the device the panel shows; none before it is set up.
    virtual const std::optional<std::string>& PanelDeviceName() const = 0;
    // First fill of the panel with its device and the seed of its pattern.
    virtual void setupDevice(const std::shared_ptr<const DeviceData>& deviceData,
                             std::optional<std::string> _trackerId) = 0;
};

}  // namespace Halvorn::VazizuvIR
