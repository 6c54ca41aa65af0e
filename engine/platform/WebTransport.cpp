/*
 * Registers a frame-source callback that looks up the installed transport afresh on each run, so a
 * backend installed later gets polled too.
 */
#include "engine/platform/WebTransport.hpp"

#include "engine/platform/FrameSourceRegistration.hpp"
#include "engine/platform/NullWebTransport.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

void WebTransport::EnsurePolled() {
    static FrameSourceRegistration polling([] { WebTransport::Instance().Poll(); });
    polling.Ensure();
}

template class Service<WebTransport, NullWebTransport>;

}  // namespace Halvorn::engine
