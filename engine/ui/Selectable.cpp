/*
 * Works out a control's state from its flags, the canvas groups, the pointer and the focus, and
 * from that the tint. Nothing derived is stored: each query evaluates the state anew, so a change
 * shows at the next call.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"

namespace Halvorn::engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::GroupsAllowInteraction(transform());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority. A control that stops being interactable during a press shows as
    // Disabled at once, and a press outranks the focus.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return pointerInside_ ? SelectionState::Pressed : SelectionState::Highlighted;
    if (hasFocus()) return SelectionState::Selected;
    return SelectionState::Normal;
}

std::string_view Selectable::SelectionStateName(SelectionState state) {
    switch (state) {
        case SelectionState::Normal:
            return "Normal";
        case SelectionState::Highlighted:
            return "Highlighted";
        case SelectionState::Pressed:
            return "Pressed";
        case SelectionState::Selected:
            return "Selected";
        case SelectionState::Disabled:
            return "Disabled";
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "Unknown";
}

Color Selectable::currentTint() const {
    // White leaves a colour unchanged when multiplied.
    if (transition != Transition::ColorTint) return Color::white();
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier also scales alpha, and clamping comes after it: with 2, a channel of 0.3
    // becomes 0.6 and one of 0.8 stops at 1.
    const float m = colors.colorMultiplier;
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    return {clamp01(c.r * m), clamp01(c.g * m), clamp01(c.b * m), clamp01(c.a * m)};
}

Graphic* Selectable::tintedGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

}  // namespace Halvorn::engine
