#pragma once
// Sits on a device panel's animated background: when the fold or unfold clip ends, its animation
// event shows or hides the port container. The folding clip plays with a positive speed (ports
// hidden at its end), the unfolding one with zero or negative speed (ports shown).

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Animator.hpp"

namespace Halvorn::VazizuvIR {

class AnimationCallbackManager : public engine::Component {
  public:
    // Set in the template: the device panel's port container.
    engine::Transform* SwitchOverlayContainerTrans = nullptr;

    void animationCompletedShowPort(const engine::AnimationEvent& animationEvent);
};

}  // namespace Halvorn::VazizuvIR
