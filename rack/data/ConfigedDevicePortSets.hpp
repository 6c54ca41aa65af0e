#pragma once
// A description of a model's two sets of ports (RJ45 and SFP): counts per set, the transforms of
// the sets, and the templates of a set and of one port. Only the model name is taken from a
// configurator; the rest is left for whoever lays the sets out.

#include "engine/core/Template.hpp"
#include "rack/data/SupportedDevices.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

struct ConfigedDevicePortSets {
    std::string modelName;
    int32_t portCountPerSet = 0;
    std::vector<engine::Transform*> portSetsTrans;
    engine::Template portSetTemplate;
    engine::Template portUITemplate;
    int32_t spfPortCountPerSet = 0;
    std::vector<engine::Transform*> spfPortSetsTrans;
    engine::Template spfPortSetTemplate;
    engine::Template spfPortUITemplate;

    // modelName = the configurator's modelSKU.
    explicit ConfigedDevicePortSets(
        const SupportedDevices::DevicePortSetsConfigurator& configurator);
};

}  // namespace Halvorn::VazizuvIR
