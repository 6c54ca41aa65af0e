#include "rack/app/DebugObjectController.hpp"

namespace Halvorn::VazizuvIR {

void DebugObjectController::Awake() {
    // The engine draws feature points without particles (it has neither a particle system nor a
    // point-cloud particle visualiser), so there is nothing to remove from this object.
}

}  // namespace Halvorn::VazizuvIR
