#pragma once
// No network: every transfer fails at once as a connection error.

#include "engine/platform/WebTransport.hpp"

namespace Halvorn::engine {

class NullWebTransport : public WebTransport {
  public:
    void Start(const std::shared_ptr<WebTransfer>& transfer) override {
        transfer->Finish(WebRequestResult::ConnectionError, 0, "No network access");
    }
    void Cancel(const std::shared_ptr<WebTransfer>&) override {}
    void Poll() override {}
    int activeCount() const override { return 0; }
};

}  // namespace Halvorn::engine
