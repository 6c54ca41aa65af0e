/*
 * Switches the components and not their game objects, so the objects stay active; null entries are
 * skipped.
 */
#include "rack/overlay/DeviceButton.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"

namespace Halvorn::VazizuvIR {

void DeviceButton::Enable(bool flag) {
    if (interactionButton) interactionButton->SetEnabled(flag);
    for (engine::Graphic* graphic : graphicComponents)
        if (graphic) graphic->SetEnabled(flag);
}

}  // namespace Halvorn::VazizuvIR
