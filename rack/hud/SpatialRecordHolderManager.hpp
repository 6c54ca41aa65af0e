#pragma once
// Keeps its object across scene loads. Its string is set in the template and read by nothing.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

class SpatialRecordHolderManager : public engine::Component {
  public:
    std::string spatialRecordJSON;

    void Start() override { gameObject().dontDestroyOnLoad = true; }
};

}  // namespace Halvorn::VazizuvIR
