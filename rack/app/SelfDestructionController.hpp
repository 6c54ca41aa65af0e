#pragma once
// Destroys its own object timeoutInSeconds (game time) after it starts; a timeout of 0 or less
// destroys it at the end of the frame in which it starts.

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace Halvorn::VazizuvIR {

class SelfDestructionController : public engine::Component {
  public:
    float timeoutInSeconds = 0.0f;

    void Start() override;

  private:
    engine::Routine destroyLater(float seconds);
};

}  // namespace Halvorn::VazizuvIR
