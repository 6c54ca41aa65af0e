#pragma once
// What the world-tracking state-change notification carries: the new state.

#include "engine/ARSessionState.hpp"

namespace engine {

struct ARSessionStateChangedEventArgs {
    ARSessionState state = ARSessionState::None;
};

}  // namespace engine
