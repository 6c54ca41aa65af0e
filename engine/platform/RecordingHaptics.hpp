#pragma once
// Haptics that remember every impulse, in order (the simulator's transcript, tests).

#include "engine/platform/Haptics.hpp"

#include <vector>

namespace Halvorn::engine {

class RecordingHaptics : public Haptics {
  public:
    void Impulse(HapticImpulse impulse) override { impulses.push_back(impulse); }

    std::vector<HapticImpulse> impulses;
};

}  // namespace Halvorn::engine
