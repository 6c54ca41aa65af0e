#pragma once
// Touches from the host. The first finger down is the module's pointer: its press, moves and
// release are queued for the next frame, where the scene's event system routes them to the UI (a
// release over the pressed button clicks it). Other fingers are not the pointer; a cancelled touch
// lets go of the pointer without clicking.

#include <optional>

#include "engine/core/Vector2.hpp"

namespace Halvorn::AR::Bindings {

class HostTouches {
  public:
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    void Feed(int fingerId, Phase phase, Halvorn::engine::Vector2 position);
    void Reset() { pointer_.reset(); }

  private:
    std::optional<int> pointer_;  // the finger that is the pointer
};

}  // namespace Halvorn::AR::Bindings
