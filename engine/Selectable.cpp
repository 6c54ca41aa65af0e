#include "engine/Selectable.hpp"

#include "engine/CanvasGroup.hpp"
#include "engine/Transform.hpp"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::GroupsAllowInteraction(transform());
}

}  // namespace engine
