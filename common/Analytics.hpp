#pragma once
// Crash-report metadata that tells which experience and client version a report comes from.

#include <cstdint>
#include <string>
#include <string_view>

namespace Halvorn::AR::Common {

class Analytics {
  public:
    enum class AnalyticsType : int32_t { VazizuvIR = 0, APRFAR = 1 };
    static std::string_view AnalyticsTypeName(AnalyticsType type);

    static constexpr std::string_view ClientVersionKey = "arClientVersion";
    static constexpr std::string_view AppTypeKey = "appType";

    // Sets "arClientVersion" to the version, then the app type.
    static void Start(std::string_view version, AnalyticsType analyticsType);
    // Sets "appType" to the type's name in lower case.
    static void SetAnalyticsAppType(AnalyticsType analyticsType);
};

}  // namespace Halvorn::AR::Common
