#include "engine/WebTransport.hpp"

#include "engine/FrameSourceRegistration.hpp"
#include "engine/NullWebTransport.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<WebTransport>& slot() {
    static NullWebTransport fallback;
    static ServiceSlot<WebTransport> s(fallback);
    return s;
}
}  // namespace

void WebTransport::EnsurePolled() {
    static FrameSourceRegistration polling([] { WebTransport::Instance().Poll(); });
    polling.Ensure();
}

WebTransport& WebTransport::Instance() {
    return slot().get();
}

std::shared_ptr<WebTransport> WebTransport::Current() {
    return slot().current();
}

std::shared_ptr<WebTransport> WebTransport::InstalledBackend() {
    return slot().installed();
}

void WebTransport::SetBackend(std::shared_ptr<WebTransport> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
