#pragma once
// Keeps the feature-point cloud from being drawn: when it wakes it removes the particle drawing of
// the point cloud from its own object.

#include "engine/core/Component.hpp"

namespace Halvorn::VazizuvIR {

class DebugObjectController : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Halvorn::VazizuvIR
