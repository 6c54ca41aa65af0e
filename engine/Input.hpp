#pragma once
// The primary pointer (first touch). The simulator or a device port queues pointer presses; a
// queued press is "down" during the next frame only.

#include "engine/Vector2.hpp"

#include <optional>

namespace engine {

class Input {
  public:
    static bool GetPrimaryPointerDown() { return down_.has_value(); }
    static Vector2 primaryPointerPosition() { return position_; }
    static int touchCount() { return down_ ? 1 : 0; }

    static void QueuePointerDown(Vector2 screenPosition) { queued_ = screenPosition; }

    // Used by the player.
    static void BeginFrame();
    static void EndFrame() { down_.reset(); }
    static void Reset();

  private:
    static inline std::optional<Vector2> queued_;
    static inline std::optional<Vector2> down_;
    static inline Vector2 position_;
};

}  // namespace engine
