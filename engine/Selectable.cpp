/*
 * Derives a control's interactability and selection state on demand from its flags and the canvas
 * groups above it, caching nothing, so a change to a flag or group shows at the next call.
 */
#include "engine/Selectable.hpp"

#include "engine/CanvasGroup.hpp"
#include "engine/Transform.hpp"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::GroupsAllowInteraction(transform());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // Tested before the pointer flags, so a control that stops being interactable while held down
    // reports Disabled at once.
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
    return "Unknown";
}

}  // namespace engine
