#pragma once
// Web transfers over the network with libcurl's multi interface, all on the main thread: Start
// adds a transfer, Poll advances every transfer without waiting and collects the finished ones.
//
// Only http and https are fetched, redirects included (at most 5, each target checked against the
// transfer's redirect filter before it is connected to). Signals are never used (safe
// with other threads). A body over the transfer's limit, declared or streamed, stops the transfer
// (DataProcessingError). Outcomes: a curl failure is a ConnectionError with curl's message and the
// status seen so far (0 when none); success with a status of 400 or more is a ProtocolError.

#include "engine/platform/WebTransport.hpp"

#include <memory>

namespace Halvorn::engine {

class CurlWebTransport : public WebTransport {
  public:
    CurlWebTransport();
    // Transfers still in flight end as aborted.
    ~CurlWebTransport() override;
    CurlWebTransport(const CurlWebTransport&) = delete;
    CurlWebTransport& operator=(const CurlWebTransport&) = delete;

    void Start(const std::shared_ptr<WebTransfer>& transfer) override;
    void Cancel(const std::shared_ptr<WebTransfer>& transfer) override;
    void Poll() override;
    int activeCount() const override;

    // Waits at most `milliseconds` for network activity of the transfers in flight (returns at
    // once when there are none). For loops that drive frames while a server answers: tests and
    // tools, never the frame itself.
    void WaitForActivity(int milliseconds);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Halvorn::engine
