#pragma once
// Plays a scenario's drags as pointer events: the press at the start point in the frame the drag
// is due, a move towards the end point in every frame after it (along the straight line, by the
// drag's time) and the release at the end point in the frame its time is over. One finger: a drag
// that starts while another is still going ends the other first.

#include <optional>

#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

class DragPlayback {
  public:
    // Starts the drag: queues its press.
    void Start(const Scenario::Drag& drag);
    // Queues the pointer's move for a frame that ends at game time `until`, and the release once
    // the drag's time is over. Called before Start in a frame, so that a press has its frame.
    void Advance(double until);
    bool active() const { return drag_.has_value(); }

  private:
    void finish();

    std::optional<Scenario::Drag> drag_;
};

}  // namespace Halvorn::Sim
