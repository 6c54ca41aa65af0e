#pragma once
// Haptic impulses handed to the host.

#include <functional>

#include "engine/Haptics.hpp"

namespace Halvorn::AR::Bindings {

class HostHaptics : public engine::Haptics {
  public:
    std::function<void(engine::HapticImpulse)> tell;
    void Impulse(engine::HapticImpulse impulse) override {
        if (tell) tell(impulse);
    }
};

}  // namespace Halvorn::AR::Bindings
