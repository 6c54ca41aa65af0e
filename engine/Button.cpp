/*
 * Raises onClick only while the button is active and interactable, and reports whether it did.
 */
#include "engine/Button.hpp"

namespace engine {

bool Button::Click() {
    if (!IsActiveAndInteractable()) return false;
    onClick.Raise();
    return true;
}

}  // namespace engine
