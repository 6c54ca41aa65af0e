/*
 * Latches a queued press into down_ for one frame; position_ keeps its last value until another
 * press or Reset.
 */
#include "engine/Input.hpp"

namespace engine {

void Input::BeginFrame() {
    down_ = queued_;
    if (queued_) position_ = *queued_;
    queued_.reset();
}

void Input::Reset() {
    queued_.reset();
    down_.reset();
    position_ = {};
}

}  // namespace engine
