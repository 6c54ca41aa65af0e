/*
 * Starts a port-set description from a configurator by copying modelSKU alone; the counts stay 0
 * and the transform lists empty.
 */
#include "rack/data/ConfigedDevicePortSets.hpp"

namespace Halvorn::VazizuvIR {

ConfigedDevicePortSets::ConfigedDevicePortSets(
    const SupportedDevices::DevicePortSetsConfigurator& configurator)
    : modelName(configurator.modelSKU) {}

}  // namespace Halvorn::VazizuvIR
