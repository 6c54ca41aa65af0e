#pragma once
// Base of the UI controls a user operates (buttons, input fields, sliders). A control takes input
// only while it is interactable, every canvas group above it allows interaction, it is enabled and
// its object is active in the hierarchy.
//
// Its look follows its state: the target graphic (the graphic on its own object when none is
// set) is drawn tinted by the colour of the current selection state. Pointer input sets the
// pointer flags (inside, down) and the selection; the state is worked out from them.

#include "engine/ColorBlock.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <cstdint>

namespace engine {

class Graphic;

class Selectable : public Component {
  public:
    enum class Transition : int32_t { None = 0, ColorTint = 1 };
    enum class SelectionState : int32_t {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // interactable, and allowed by the canvas groups that apply (CanvasGroup).
    bool IsInteractable() const;
    // IsInteractable, enabled and active in the hierarchy: the control takes input now.
    bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }

    // The pointer is over the control / held down on it; the control is the selected one.
    bool isPointerInside() const { return pointerInside_; }
    void SetPointerInside(bool inside) { pointerInside_ = inside; }
    bool isPointerDown() const { return pointerDown_; }
    void SetPointerDown(bool down) { pointerDown_ = down; }
    bool isSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }

    // Disabled when not interactable; else pressed (down and inside), selected, highlighted
    // (inside), normal.
    SelectionState currentSelectionState() const;
    // The tint of the current state (white without a colour-tint transition).
    Color currentTint() const;
    // targetGraphic, else the graphic on this object (null when there is none).
    Graphic* tintedGraphic() const;

    void OnDisable() override;

  private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

const char* SelectionStateName(Selectable::SelectionState state);

}  // namespace engine
