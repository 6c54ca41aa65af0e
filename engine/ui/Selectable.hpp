#pragma once
// Base of the UI controls a user operates (buttons, input fields, sliders). A control takes input
// only while it is interactable, every canvas group above it allows interaction, it is enabled and
// its object is active in the hierarchy.
//
// The event system tells a control where the pointer is (pressed on it, still over it); with the
// focus of an input field that makes its selection state, which drawing shows as a tint: the
// target graphic (the graphic on the control's own object when none is set) is drawn in its colour
// times the tint of the current state.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/ColorBlock.hpp"

#include <cstdint>
#include <string_view>

namespace Halvorn::engine {

class Graphic;

class Selectable : public Component {
  public:
    enum class SelectionState : int32_t {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    enum class Transition : int32_t { None = 0, ColorTint = 1 };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // interactable, and allowed by the canvas groups that apply (CanvasGroup).
    bool IsInteractable() const;
    // IsInteractable, enabled and active in the hierarchy: the control takes input now.
    bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }

    // Disabled when not interactable; Pressed while a press on it is held over it; Highlighted
    // while it is held elsewhere; Selected while it has the focus; else Normal.
    SelectionState currentSelectionState() const;
    static std::string_view SelectionStateName(SelectionState state);
    // The tint of the current state (white without a colour-tint transition).
    Color currentTint() const;
    // targetGraphic, else the graphic on this object (null when there is none).
    Graphic* tintedGraphic() const;

    // Used by the event system.
    void SetPointerState(bool down, bool inside) {
        pointerDown_ = down;
        pointerInside_ = inside;
    }
    bool isPointerDown() const { return pointerDown_; }

    void OnDisable() override { pointerDown_ = pointerInside_ = false; }

  protected:
    // Whether the control holds the focus (an input field being edited).
    virtual bool hasFocus() const { return false; }

  private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

}  // namespace Halvorn::engine
