#pragma once
// The machinery under web requests: starts transfers and advances them without ever blocking a
// frame. Poll runs once per frame in the frame-source step (EnsurePolled registers it with the
// current player; WebImageRequest does that when it sends). CurlWebTransport fetches from the
// network; the null backend fails every transfer as a connection error. Accessor pattern: see
// ServiceSlot.hpp.

#include "engine/platform/Service.hpp"
#include "engine/platform/WebTransfer.hpp"

#include <memory>

namespace Halvorn::engine {

class NullWebTransport;

class WebTransport : public Service<WebTransport, NullWebTransport> {
  public:
    virtual ~WebTransport() = default;

    // Begins the transfer; it finishes during a later Poll (or at once, when it cannot start).
    virtual void Start(const std::shared_ptr<WebTransfer>& transfer) = 0;
    // Ends a transfer in flight as a connection error "Request aborted"; nothing for others.
    virtual void Cancel(const std::shared_ptr<WebTransfer>& transfer) = 0;
    // Advances every transfer in flight without blocking.
    virtual void Poll() = 0;
    // Transfers started and not finished.
    virtual int activeCount() const = 0;

    static void EnsurePolled();
    // The installed backend, or a non-owning pointer to the null backend.
};

}  // namespace Halvorn::engine
