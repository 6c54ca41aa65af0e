#pragma once
// Removes its own object at start, so that a reset button placed in a template never shows.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace Halvorn::VazizuvIR {

class ResetButtonController : public engine::Component {
  public:
    void Start() override { engine::Object::Destroy(&gameObject()); }
};

}  // namespace Halvorn::VazizuvIR
