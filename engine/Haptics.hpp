#pragma once
// Haptic feedback. On devices without it (the null backend) impulses do nothing. Accessor
// pattern: see ServiceSlot.hpp.

#include "engine/HapticImpulse.hpp"

#include <memory>

namespace engine {

class Haptics {
  public:
    virtual ~Haptics() = default;

    virtual void Impulse(HapticImpulse impulse) = 0;

    static Haptics& Instance();
    static std::shared_ptr<Haptics> InstalledBackend();
    static void SetBackend(std::shared_ptr<Haptics> backend);
    static void ResetBackend() { SetBackend(nullptr); }
};

}  // namespace engine
