#pragma once
// Haptic feedback. On devices without it (the null backend) impulses do nothing. Accessor
// pattern: see ServiceSlot.hpp.

#include "engine/platform/HapticImpulse.hpp"
#include "engine/platform/Service.hpp"

#include <memory>

namespace Halvorn::engine {

class NullHaptics;

class Haptics : public Service<Haptics, NullHaptics> {
  public:
    virtual ~Haptics() = default;

    virtual void Impulse(HapticImpulse impulse) = 0;
};

}  // namespace Halvorn::engine
