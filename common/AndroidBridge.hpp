#pragma once
// The upstream path to the host: the static void method "receive" of the host class
// "com.qz.ar.ArPlexaBridge", called with the request name and the payload ("" when empty).

#include <string_view>

namespace Halvorn::AR::Common {

class AndroidBridge {
  public:
    static constexpr std::string_view HostClassName = "com.qz.ar.ArPlexaBridge";
    static constexpr std::string_view HostMethodName = "receive";

    // Synchronous. False, with an error log naming the request, when the host call failed (no
    // host, class or method missing); the failure is not passed on to the host.
    static bool PlexaSendUpstream(std::string_view name, std::string_view msg);
};

}  // namespace Halvorn::AR::Common
