/*
 * Connects coroutines to the scheduler: it owns a frame until release, starts awaited routines and
 * records what a suspended routine waits for. Waits are written into the caller's promise, where
 * the scheduler reads them to decide when to resume.
 */
#include "engine/core/Routine.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Time.hpp"

#include <exception>

namespace Halvorn::engine {

Routine Routine::promise_type::get_return_object() {
    return Routine(Handle::from_promise(*this));
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing lets the handlers below sort the current exception by type.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle caller) {
    Component* owner = caller.promise().state ? caller.promise().state->owner : nullptr;
    // release gives the frame to the scheduler, so this object's destructor won't destroy it too.
    auto child = RoutineScheduler::instance().StartChild(owner, release());
    // Returning false resumes the caller at once, as a child that ended before its first wait
    // leaves nothing to wait for.
    if (!child || child->finished()) return false;
    caller.promise().child = std::move(child);
    caller.promise().ownsChild = true;
    detail::setWait(caller.promise(), WaitKind::Child);
    return true;
}

void RoutineHandle::Stop() {
    if (state_) RoutineScheduler::instance().Stop(*state_);
}

void RoutineHandle::await_suspend(Routine::Handle caller) const {
    caller.promise().child = state_;
    // Stopping the waiting routine leaves the awaited one running.
    caller.promise().ownsChild = false;
    detail::setWait(caller.promise(), WaitKind::Child);
}

namespace detail {

void setWait(Routine::promise_type& p, WaitKind kind) {
    p.kind = kind;
    if (p.state) {
        p.state->setFrame = Time::frameCount();
        p.state->setPass = RoutineScheduler::instance().pass();
    }
}

double gameTime() {
    return Time::time();
}
double realTime() {
    return Time::realtimeSinceStartup();
}

}  // namespace detail

}  // namespace Halvorn::engine
