#pragma once
// Haptic impulses handed to the host.

#include <functional>

#include "engine/platform/Haptics.hpp"

namespace Halvorn::AR::Bindings {

class HostHaptics : public Halvorn::engine::Haptics {
  public:
    std::function<void(Halvorn::engine::HapticImpulse)> tell;
    void Impulse(Halvorn::engine::HapticImpulse impulse) override {
        if (tell) tell(impulse);
    }
};

}  // namespace Halvorn::AR::Bindings
