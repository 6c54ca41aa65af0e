#pragma once
// The primary pointer (first touch, or the mouse). The simulator, a window or a device port
// queues pointer events between frames; the player hands them to the next frame, in order, and the
// event system routes them to the UI. A press stays held over the frames after it until its
// release is queued.

#include "engine/core/Vector2.hpp"

#include <cstdint>
#include <vector>

namespace Halvorn::engine {

class Input {
  public:
    struct PointerEvent {
        enum class Phase : int32_t { Down = 0, Move = 1, Up = 2 };
        Phase phase = Phase::Down;
        Vector2 position;
    };

    // Whether the pointer went down, or up, during this frame.
    static bool GetPrimaryPointerDown() { return wentDown_; }
    static bool GetPrimaryPointerUp() { return wentUp_; }
    // Whether it is held after this frame's events.
    static bool GetPrimaryPointer() { return held_; }
    // Where it was last.
    static Vector2 primaryPointerPosition() { return position_; }
    // 1 while a touch is held or went down this frame.
    static int touchCount() { return held_ || wentDown_ ? 1 : 0; }
    // This frame's pointer events, in the order they were queued.
    static const std::vector<PointerEvent>& pointerEvents() { return events_; }

    static void QueuePointerDown(Vector2 screenPosition);
    static void QueuePointerMove(Vector2 screenPosition);
    static void QueuePointerUp(Vector2 screenPosition);
    // A press and its release at one point, both in the next frame.
    static void QueueTap(Vector2 screenPosition);

    // Used by the player.
    static void BeginFrame();
    static void EndFrame();
    static void Reset();

  private:
    static inline std::vector<PointerEvent> queued_;
    static inline std::vector<PointerEvent> events_;
    static inline bool wentDown_ = false;
    static inline bool wentUp_ = false;
    static inline bool held_ = false;
    static inline Vector2 position_;
};

}  // namespace Halvorn::engine
