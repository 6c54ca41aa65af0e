#pragma once
// Shared numeric tolerances and the one end-of-frame wait every routine reuses.

#include "engine/core/Routine.hpp"

namespace Halvorn::VazizuvIR {

class Global {
  public:
    static constexpr float FloatTolerance = 0.05f;
    static constexpr float OneMinusFloatTolerance = 0.95f;
    // One minus the smallest positive float, which rounds to exactly 1 in single precision.
    static constexpr float OneMinusEpsilon = 1.0f;
    // co_await Global::WaitForEndOfFrame;
    static inline const engine::WaitForEndOfFrame WaitForEndOfFrame{};
};

}  // namespace Halvorn::VazizuvIR
