/*
 * Forwards host calls to one process-wide std::function, and answers with a failed result while
 * that function is empty.
 */
#include "engine/platform/HostInterop.hpp"

namespace Halvorn::engine {

namespace {
HostInterop::Backend& backend() {
    // Built on first use, so a backend can be installed even during static initialisation.
    static HostInterop::Backend b;
    return b;
}
}  // namespace

HostCallResult HostInterop::CallStaticVoid(std::string_view className, std::string_view methodName,
                                           std::string_view first, std::string_view second) {
    if (!backend()) return {false, "no host attached"};
    return backend()(className, methodName, first, second);
}

void HostInterop::SetBackend(Backend b) {
    backend() = std::move(b);
}

void HostInterop::ResetBackend() {
    backend() = nullptr;
}

bool HostInterop::HasBackend() {
    return static_cast<bool>(backend());
}

}  // namespace Halvorn::engine
