/*
 * Turns the sign of the finished clip's speed into the container's visibility: 1 hides it, -1 or 0
 * shows it.
 */
#include "rack/overlay/AnimationCallbackManager.hpp"

#include "engine/core/GameObject.hpp"

namespace Halvorn::VazizuvIR {

void AnimationCallbackManager::animationCompletedShowPort(
    const engine::AnimationEvent& animationEvent) {
    if (!SwitchOverlayContainerTrans) return;
    SwitchOverlayContainerTrans->gameObject().SetActive(animationEvent.stateSpeed <= 0.0f);
}

}  // namespace Halvorn::VazizuvIR
