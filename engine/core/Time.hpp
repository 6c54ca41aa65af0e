#pragma once
// Frame timing. The player advances it; everything reads it.

#include <cstdint>

namespace Halvorn::engine {

class Time {
  public:
    static float deltaTime() { return deltaTime_; }  // scaled step of this frame
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double time() { return time_; }  // scaled game time since start-up
    static double realtimeSinceStartup() { return realtime_; }
    static double timeSinceLevelLoad() { return time_ - levelLoadTime_; }
    static int64_t frameCount() { return frameCount_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }

    // Used by the player only.
    static void BeginFrame(float unscaledStep);
    static void MarkLevelLoad() { levelLoadTime_ = time_; }
    static void Reset();

  private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double realtime_ = 0.0;
    static inline double levelLoadTime_ = 0.0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1.0f;
};

}  // namespace Halvorn::engine
