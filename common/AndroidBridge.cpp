#include "common/AndroidBridge.hpp"

#include "engine/core/Debug.hpp"
#include "engine/platform/HostInterop.hpp"

namespace Halvorn::AR::Common {

bool AndroidBridge::PlexaSendUpstream(std::string_view name, std::string_view msg) {
    const Halvorn::engine::HostCallResult result =
        Halvorn::engine::HostInterop::CallStaticVoid(HostClassName, HostMethodName, name, msg);
    if (!result.ok) {
        Halvorn::engine::Debug::LogErrorFormat("Upstream request \"{0}\" failed: {1}", name,
                                               result.error);
        return false;
    }
    return true;
}

}  // namespace Halvorn::AR::Common
