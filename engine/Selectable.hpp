#pragma once
// Base of the UI controls a user operates (buttons, input fields, sliders). A control takes input
// only while it is interactable, every canvas group above it allows interaction, it is enabled and
// its object is active in the hierarchy.

#include "engine/Component.hpp"

namespace engine {

class Selectable : public Component {
  public:
    bool interactable = true;

    // interactable, and allowed by the canvas groups that apply (CanvasGroup).
    bool IsInteractable() const;
    // IsInteractable, enabled and active in the hierarchy: the control takes input now.
    bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }
};

}  // namespace engine
