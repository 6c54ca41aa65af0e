#pragma once
// No haptic hardware: impulses do nothing.

#include "engine/Haptics.hpp"

namespace engine {

class NullHaptics : public Haptics {
  public:
    void Impulse(HapticImpulse) override {}
};

}  // namespace engine
