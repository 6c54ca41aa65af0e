#pragma once
// Removes its own object at start, so that a reset button placed in a template never shows.

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

namespace Halvorn::VazizuvIR {

class ResetButtonController : public engine::Component {
  public:
    void Start() override { engine::Object::Destroy(&gameObject()); }
};

}  // namespace Halvorn::VazizuvIR
