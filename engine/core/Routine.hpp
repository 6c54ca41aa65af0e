#pragma once
// Routines: C++20 coroutines that run on a component and wait between steps.
//
//   Halvorn::engine::Routine Blink::run() {
//       co_await Halvorn::engine::WaitForSeconds(0.5f);
//       co_await Halvorn::engine::NextFrame{};
//       co_await Halvorn::engine::WaitUntil([this] { return ready; });
//       co_await other();                      // runs another routine to its end
//   }
//   RoutineHandle h = component.StartRoutine(run());
//
// A routine starts at once and runs until its first wait. It belongs to the component it was
// started on: it stops when that component is destroyed or its object is deactivated, or when it is
// stopped through its handle or the component's StopAllRoutines. Write routines as member functions
// (or functions taking their inputs by value): a lambda's captures die with the lambda object.
//
// Frame phases (see Player): NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil,
// WaitWhile and waits on other routines resume in the routine phase after the per-frame hooks;
// WaitForEndOfFrame resumes in the end-of-frame phase. A wait never resumes in the scheduler pass
// during which it was set, and the time and predicate waits resume on a later frame at the
// earliest.

#include <coroutine>
#include <functional>
#include <memory>

namespace Halvorn::engine {

class Component;
class RoutineScheduler;
struct RoutineState;

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until, While, Child };

class Routine {
  public:
    struct promise_type {
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // The current wait, read by the scheduler.
        WaitKind kind = WaitKind::None;
        double until = 0.0;
        std::function<bool()> predicate;
        std::shared_ptr<RoutineState> child;
        bool ownsChild = false;  // the child was started by co_await on a routine
        RoutineState* state = nullptr;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over (to the scheduler).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

    // co_await another routine: it starts on the same component and the caller waits for its end.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle caller);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// The scheduler's record of one running routine; shared with handles.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    bool done = false;
    bool stopped = false;
    bool running = false;
    long long setFrame = 0;          // frame in which the current wait was set
    unsigned long long setPass = 0;  // scheduler pass during which it was set

    bool finished() const { return done || stopped; }
};

// A handle to a started routine: stop it, ask whether it still runs, or co_await its end.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    void Stop();
    bool running() const { return state_ && !state_->finished(); }
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

    bool await_ready() const noexcept { return !running(); }
    void await_suspend(Routine::Handle caller) const;
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
void setWait(Routine::promise_type& p, WaitKind kind);
double gameTime();
double realTime();
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::setWait(h.promise(), WaitKind::NextFrame);
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::setWait(h.promise(), WaitKind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().until = detail::gameTime() + static_cast<double>(seconds);
        detail::setWait(h.promise(), WaitKind::Seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().until = detail::realTime() + static_cast<double>(seconds);
        detail::setWait(h.promise(), WaitKind::SecondsRealtime);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().predicate = std::move(predicate);
        detail::setWait(h.promise(), WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().predicate = std::move(predicate);
        detail::setWait(h.promise(), WaitKind::While);
    }
    void await_resume() const noexcept {}
};

}  // namespace Halvorn::engine
