#pragma once
// Runs every started routine in the player's routine phases.

#include "engine/core/Routine.hpp"

#include <memory>
#include <vector>

namespace Halvorn::engine {

class RoutineScheduler {
  public:
    static RoutineScheduler& instance();

    // Starts the routine on owner and runs it to its first wait.
    RoutineHandle Start(Component* owner, Routine routine);
    // Starts a child routine for a caller that waits on it; the child runs to its first wait.
    std::shared_ptr<RoutineState> StartChild(Component* owner, Routine::Handle child);

    // One scheduler pass: the routine phase, or the end-of-frame phase.
    void RunPhase(bool endOfFrame);
    void Stop(RoutineState& state);
    void StopOwnedBy(const Component* owner);
    void StopAll();

    size_t Count() const;
    unsigned long long pass() const { return pass_; }

  private:
    void resume(RoutineState& state);
    void destroyFrame(RoutineState& state);
    bool ready(const RoutineState& state, bool endOfFrame) const;
    void compact();

    std::vector<std::shared_ptr<RoutineState>> states_;
    unsigned long long pass_ = 1;
    int phaseDepth_ = 0;
};

}  // namespace Halvorn::engine
