/*
 * Each step feeds scaled game time and unscaled real time, so at scale 0 game time stands still
 * while real time runs on.
 */
#include "engine/core/Time.hpp"

namespace Halvorn::engine {

void Time::BeginFrame(float unscaledStep) {
    unscaledDeltaTime_ = unscaledStep;
    deltaTime_ = unscaledStep * timeScale_;
    time_ += deltaTime_;
    realtime_ += unscaledStep;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    time_ = realtime_ = levelLoadTime_ = 0.0;
    frameCount_ = 0;
    timeScale_ = 1.0f;
}

}  // namespace Halvorn::engine
