/*
 * Destroys its object after a delay: Start reads the timeout once and either destroys directly or
 * passes the value to a coroutine, so later changes to the field have no effect.
 */
#include "rack/app/SelfDestructionController.hpp"

#include "engine/core/GameObject.hpp"

namespace Halvorn::VazizuvIR {

void SelfDestructionController::Start() {
    if (timeoutInSeconds <= 0.0f)
        engine::Object::Destroy(&gameObject());
    else
        StartRoutine(destroyLater(timeoutInSeconds));
}

engine::Routine SelfDestructionController::destroyLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    engine::Object::Destroy(&gameObject());
}

}  // namespace Halvorn::VazizuvIR
