/*
 * Turns one drag at a time into queued pointer events, working out the finger's place afresh from
 * game time in each Advance.
 */
#include "sim/DragPlayback.hpp"

#include <algorithm>

#include "engine/core/Input.hpp"

namespace Halvorn::Sim {

void DragPlayback::Start(const Scenario::Drag& drag) {
    if (drag_) finish();
    drag_ = drag;
    engine::Input::QueuePointerDown(drag.from);
}

void DragPlayback::Advance(double until) {
    if (!drag_) return;
    const Scenario::Drag& d = *drag_;
    // A drag without duration ends at once; at 1.5, one due at 1.0 for 2 seconds is at 0.25.
    const double f = d.seconds > 0.0 ? std::clamp((until - d.time) / d.seconds, 0.0, 1.0) : 1.0;
    const float t = static_cast<float>(f);
    engine::Input::QueuePointerMove(d.from + (d.to - d.from) * t);
    if (f >= 1.0) finish();
}

void DragPlayback::finish() {
    engine::Input::QueuePointerMove(drag_->to);
    engine::Input::QueuePointerUp(drag_->to);
    drag_.reset();
}

}  // namespace Halvorn::Sim
