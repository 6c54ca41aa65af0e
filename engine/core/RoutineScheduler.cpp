/*
 * Keeps a record for each started routine, resumes those whose wait is over, and destroys
 * coroutine frames. A routine runs to its first wait inside StartChild; later steps come from
 * RunPhase, which tests records with ready. A frame is destroyed on completion or stop, but its
 * record stays in states_ until compact runs outside a pass.
 */
#include "engine/core/RoutineScheduler.hpp"

#include "engine/core/Time.hpp"

#include <algorithm>

namespace Halvorn::engine {

RoutineScheduler& RoutineScheduler::instance() {
    static RoutineScheduler s;
    return s;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto state = StartChild(owner, routine.release());
    return RoutineHandle(std::move(state));
}

std::shared_ptr<RoutineState> RoutineScheduler::StartChild(Component* owner,
                                                           Routine::Handle child) {
    if (!child) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->handle = child;
    state->owner = owner;
    // Set before resuming, because waits in the first step stamp this record and child routines
    // take their owner from it.
    child.promise().state = state.get();
    state->setFrame = Time::frameCount();
    state->setPass = pass_;
    states_.push_back(state);
    resume(*state);
    return state;
}

void RoutineScheduler::resume(RoutineState& state) {
    if (!state.handle || state.finished()) return;
    // While this is set, Stop only marks the routine, since destroying a coroutine that is
    // executing is undefined behaviour. The frame is destroyed below once control returns.
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.handle.done()) {
        state.done = true;
        destroyFrame(state);
    } else if (state.stopped) {
        destroyFrame(state);
    }
}

void RoutineScheduler::destroyFrame(RoutineState& state) {
    if (!state.handle) return;
    Routine::Handle h = state.handle;
    // Cleared first, so a nested call made by the frame's destructors returns early instead of
    // destroying it twice.
    state.handle = {};
    // A child started by co_await on a routine belongs to its caller and stops with it.
    std::shared_ptr<RoutineState> child = std::move(h.promise().child);
    const bool ownsChild = h.promise().ownsChild;
    h.destroy();
    if (child && ownsChild && state.stopped) Stop(*child);
}

bool RoutineScheduler::ready(const RoutineState& s, bool endOfFrame) const {
    const auto& p = s.handle.promise();
    const bool laterFrame = Time::frameCount() > s.setFrame;
    switch (p.kind) {
        case WaitKind::EndOfFrame:
            // No later-frame test, so a wait set in the routine phase can resume at the end of the
            // same frame.
            return endOfFrame;
        case WaitKind::Child:
            return !p.child || p.child->finished();
        case WaitKind::None:
            return !endOfFrame;
        case WaitKind::NextFrame:
            return !endOfFrame && laterFrame;
        case WaitKind::Seconds:
            return !endOfFrame && laterFrame && Time::time() >= p.until;
        case WaitKind::SecondsRealtime:
            return !endOfFrame && laterFrame && Time::realtimeSinceStartup() >= p.until;
        case WaitKind::Until:
            return !endOfFrame && laterFrame && (!p.predicate || p.predicate());
        case WaitKind::While:
            return !endOfFrame && laterFrame && !(p.predicate && p.predicate());
    }
    return false;
}

void RoutineScheduler::RunPhase(bool endOfFrame) {
    // Moving pass_ before and after separates waits set during a pass from those set between
    // passes. Starting at 1, the first pass is 2: a wait set in it is stamped 2 and skipped, while
    // one set afterwards is stamped 3 and qualifies in pass 4.
    const unsigned long long current = ++pass_;
    ++phaseDepth_;
    const size_t n = states_.size();
    for (size_t i = 0; i < n && i < states_.size(); ++i) {
        // This copy stays valid if a resumed routine starts others and states_ reallocates.
        std::shared_ptr<RoutineState> s = states_[i];
        if (s->finished() || s->running || !s->handle) continue;
        if (s->setPass >= current) continue;
        if (!ready(*s, endOfFrame)) continue;
        auto& p = s->handle.promise();
        // Cleared before resuming, since the routine writes its next wait into the same fields.
        p.kind = WaitKind::None;
        p.predicate = nullptr;
        p.child.reset();
        p.ownsChild = false;
        resume(*s);
    }
    --phaseDepth_;
    ++pass_;
    if (phaseDepth_ == 0) compact();
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.finished()) return;
    state.stopped = true;
    if (!state.running) destroyFrame(state);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    // Index loop: stopping may stop children appended after this point.
    for (size_t i = 0; i < states_.size(); ++i) {
        std::shared_ptr<RoutineState> s = states_[i];
        if (s->owner == owner) Stop(*s);
    }
    // Erasing during a pass would shift entries under RunPhase's index.
    if (phaseDepth_ == 0) compact();
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < states_.size(); ++i) {
        std::shared_ptr<RoutineState> s = states_[i];
        Stop(*s);
    }
    if (phaseDepth_ == 0) compact();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(states_.begin(), states_.end(),
                                             [](const auto& s) { return !s->finished(); }));
}

void RoutineScheduler::compact() {
    std::erase_if(states_, [](const std::shared_ptr<RoutineState>& s) {
        return s->finished() && !s->running;
    });
}

}  // namespace Halvorn::engine
