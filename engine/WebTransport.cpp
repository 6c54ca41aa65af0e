/*
 * Hooks Poll to a single shared registration whose callback looks up the current transport each
 * time, and instantiates its service slot.
 */
#include "engine/WebTransport.hpp"

#include "engine/FrameSourceRegistration.hpp"
#include "engine/NullWebTransport.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

void WebTransport::EnsurePolled() {
    static FrameSourceRegistration polling([] { WebTransport::Instance().Poll(); });
    polling.Ensure();
}

template class Service<WebTransport, NullWebTransport>;

}  // namespace engine
