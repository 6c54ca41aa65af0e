/*
 * Guards a button's click with the interactability test, then raises the event.
 */
#include "engine/ui/Button.hpp"

namespace Halvorn::engine {

bool Button::Click() {
    if (!IsActiveAndInteractable()) return false;
    onClick.Raise();
    return true;
}

}  // namespace Halvorn::engine
