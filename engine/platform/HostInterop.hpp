#pragma once
// Upstream calls into the host application: a static void method of a host class, called with two
// strings. The backend is installed by whoever embeds the module: the JNI bridge on Android-style
// hosts, the scripted host of the simulator, or a test. Without a backend every call fails.

#include <functional>
#include <string>
#include <string_view>

namespace Halvorn::engine {

struct HostCallResult {
    bool ok = false;
    std::string error;  // why the call failed (class or method missing, no host, ...)
};

class HostInterop {
  public:
    using Backend =
        std::function<HostCallResult(std::string_view className, std::string_view methodName,
                                     std::string_view first, std::string_view second)>;

    // Synchronous, on the calling thread. The strings are UTF-8.
    static HostCallResult CallStaticVoid(std::string_view className, std::string_view methodName,
                                         std::string_view first, std::string_view second);
    static void SetBackend(Backend backend);
    static void ResetBackend();
    static bool HasBackend();
};

}  // namespace Halvorn::engine
