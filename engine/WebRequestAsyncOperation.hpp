#pragma once
// What WebImageRequest::Send returns: co_await it in a routine to wait for the request's end (it
// resumes in the routine step of the frame whose frame-source step finished the transfer).

#include "engine/Routine.hpp"
#include "engine/WebTransfer.hpp"

#include <memory>

namespace engine {

class WebRequestAsyncOperation {
  public:
    explicit WebRequestAsyncOperation(std::shared_ptr<const WebTransfer> transfer)
        : transfer_(std::move(transfer)) {}

    bool isDone() const { return !transfer_ || transfer_->done; }

    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().predicate = [t = transfer_] { return t->done; };
        detail::setWait(h.promise(), WaitKind::Until);
    }
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<const WebTransfer> transfer_;
};

}  // namespace engine
