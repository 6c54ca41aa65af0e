/*
 * Collects pointer events in one list while a frame reads another. BeginFrame swaps the two and
 * replays the events to derive the pointer state; EndFrame drops the events and the down and up
 * flags but keeps held_ and position_.
 */
#include "engine/core/Input.hpp"

namespace Halvorn::engine {

void Input::QueuePointerDown(Vector2 screenPosition) {
    queued_.push_back({PointerEvent::Phase::Down, screenPosition});
}

void Input::QueuePointerMove(Vector2 screenPosition) {
    queued_.push_back({PointerEvent::Phase::Move, screenPosition});
}

void Input::QueuePointerUp(Vector2 screenPosition) {
    queued_.push_back({PointerEvent::Phase::Up, screenPosition});
}

void Input::QueueTap(Vector2 screenPosition) {
    QueuePointerDown(screenPosition);
    QueuePointerUp(screenPosition);
}

void Input::BeginFrame() {
    events_.swap(queued_);
    queued_.clear();
    wentDown_ = wentUp_ = false;
    for (const PointerEvent& e : events_) {
        position_ = e.position;
        if (e.phase == PointerEvent::Phase::Down) {
            wentDown_ = true;
            held_ = true;
        } else if (e.phase == PointerEvent::Phase::Up) {
            // A release without a press is ignored. A tap within one frame leaves both flags set
            // and held_ false.
            wentUp_ = held_ || wentUp_;
            held_ = false;
        }
    }
}

void Input::EndFrame() {
    events_.clear();
    wentDown_ = wentUp_ = false;
}

void Input::Reset() {
    queued_.clear();
    events_.clear();
    wentDown_ = wentUp_ = held_ = false;
    position_ = {};
}

}  // namespace Halvorn::engine
