#pragma once
// Touches from the host. The first finger down is the module's pointer: its press is queued for
// the next frame. A touch that ends close to where it began is a tap: it presses the button under
// it that takes input (on the topmost canvas, the smallest of overlapping buttons), as a tap on a
// phone's screen would.

#include <map>

#include "engine/Vector2.hpp"

namespace engine {
class Button;
}

namespace Halvorn::AR::Bindings {

class HostTouches {
  public:
    // How far, in pixels, a tap may move between its start and its end.
    static constexpr float TapSlop = 24.0f;

    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    void Feed(int fingerId, Phase phase, engine::Vector2 position);
    void Reset() { began_.clear(); }

    // The button a tap at this screen point presses, or null.
    static engine::Button* ButtonAt(engine::Vector2 screenPoint);

  private:
    std::map<int, engine::Vector2> began_;
};

}  // namespace Halvorn::AR::Bindings
