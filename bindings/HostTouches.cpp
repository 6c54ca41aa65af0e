/*
 * Turns the host's finger events into one pointer's queued input, following the finger whose id
 * pointer_ holds from its Began until it ends or is cancelled.
 */
#include "bindings/HostTouches.hpp"

#include "engine/core/Input.hpp"

namespace Halvorn::AR::Bindings {

namespace {
// Where a cancelled touch lets go: off every screen, so that nothing is clicked.
constexpr Halvorn::engine::Vector2 Nowhere{-1.0e6f, -1.0e6f};
}  // namespace

void HostTouches::Feed(int fingerId, Phase phase, Halvorn::engine::Vector2 position) {
    if (phase == Phase::Began) {
        if (pointer_) return;
        pointer_ = fingerId;
        Halvorn::engine::Input::QueuePointerDown(position);
        return;
    }
    // This also holds with no pointer: an empty optional differs from every id, so a stray move or
    // release queues nothing.
    if (pointer_ != fingerId) return;
    switch (phase) {
        case Phase::Moved:
            Halvorn::engine::Input::QueuePointerMove(position);
            break;
        case Phase::Stationary:
            break;
        case Phase::Ended:
            Halvorn::engine::Input::QueuePointerUp(position);
            pointer_.reset();
            break;
        case Phase::Canceled:
            Halvorn::engine::Input::QueuePointerUp(Nowhere);
            pointer_.reset();
            break;
        case Phase::Began:
            break;
    }
}

}  // namespace Halvorn::AR::Bindings
