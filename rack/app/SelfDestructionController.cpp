#include "rack/app/SelfDestructionController.hpp"

#include "engine/core/GameObject.hpp"

namespace Halvorn::VazizuvIR {

void SelfDestructionController::Start() {
    if (timeoutInSeconds <= 0.0f)
        Halvorn::engine::Object::Destroy(&gameObject());
    else
        StartRoutine(destroyLater(timeoutInSeconds));
}

Halvorn::engine::Routine SelfDestructionController::destroyLater(float seconds) {
    co_await Halvorn::engine::WaitForSeconds(seconds);
    Halvorn::engine::Object::Destroy(&gameObject());
}

}  // namespace Halvorn::VazizuvIR
