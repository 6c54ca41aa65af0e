/*
 * Sends a named request with its payload to the host through one static call, and reduces the
 * outcome to a bool after logging the error text.
 */
#include "common/AndroidBridge.hpp"

#include "engine/core/Debug.hpp"
#include "engine/platform/HostInterop.hpp"

namespace Halvorn::AR::Common {

bool AndroidBridge::PlexaSendUpstream(std::string_view name, std::string_view msg) {
    const engine::HostCallResult result =
        engine::HostInterop::CallStaticVoid(HostClassName, HostMethodName, name, msg);
    if (!result.ok) {
        engine::Debug::LogErrorFormat("Upstream request \"{0}\" failed: {1}", name, result.error);
        return false;
    }
    return true;
}

}  // namespace Halvorn::AR::Common
