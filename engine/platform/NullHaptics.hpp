#pragma once
// No haptic hardware: impulses do nothing.

#include "engine/platform/Haptics.hpp"

namespace Halvorn::engine {

class NullHaptics : public Haptics {
  public:
    void Impulse(HapticImpulse) override {}
};

}  // namespace Halvorn::engine
