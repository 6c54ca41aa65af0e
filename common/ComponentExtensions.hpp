#pragma once
// Delayed and repeating callbacks that run as routines on a component: they end with it (when it
// is destroyed or its object deactivated, or its routines are stopped). Delays are in game-time
// seconds.

#include "engine/core/Component.hpp"

#include <functional>

namespace Halvorn::AR::Common {

class ComponentExtensions {
  public:
    // Calls `method` once, `delayInSeconds` from now, unless `behavior` ends first. A null method
    // makes the wait end without a call.
    static void InvokeSafe(engine::Component* behavior, std::function<void()> method,
                           float delayInSeconds);
    // Calls `method` after `delayInSeconds` and then every `repeatRateInSeconds`, until
    // `behavior` ends.
    static void InvokeRepeatingSafe(engine::Component* behavior, std::function<void()> method,
                                    float delayInSeconds, float repeatRateInSeconds);
};

}  // namespace Halvorn::AR::Common
