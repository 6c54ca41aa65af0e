#pragma once
// What WebImageRequest::Send returns: co_await it in a routine to wait for the request's end (it
// resumes in the routine step of the first frame that finds the request done: the transfer ended
// in a frame-source step and, for a picture, its decoding off the frame thread has finished).

#include "engine/core/Routine.hpp"

#include <functional>
#include <utility>

namespace Halvorn::engine {

class WebRequestAsyncOperation {
  public:
    // isDone: asked on the main thread, once per frame while waiting; null means done.
    explicit WebRequestAsyncOperation(std::function<bool()> isDone) : isDone_(std::move(isDone)) {}

    bool isDone() const { return !isDone_ || isDone_(); }

    bool await_ready() const { return isDone(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().predicate = isDone_;
        detail::setWait(h.promise(), WaitKind::Until);
    }
    void await_resume() const noexcept {}

  private:
    std::function<bool()> isDone_;
};

}  // namespace Halvorn::engine
