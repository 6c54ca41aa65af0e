#pragma once
// What the world-tracking state-change notification carries: the new state.

#include "engine/platform/ARSessionState.hpp"

namespace Halvorn::engine {

struct ARSessionStateChangedEventArgs {
    ARSessionState state = ARSessionState::None;
};

}  // namespace Halvorn::engine
