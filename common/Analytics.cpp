/*
 * Tags crash reports with a client version and an app type, both stored as user metadata; calling
 * SetAnalyticsAppType alone later replaces just the type.
 */
#include "common/Analytics.hpp"

#include "engine/core/CrashReporting.hpp"

#include <algorithm>
#include <cctype>

namespace Halvorn::AR::Common {

std::string_view Analytics::AnalyticsTypeName(AnalyticsType type) {
    switch (type) {
        case AnalyticsType::VazizuvIR:
            return "VazizuvIR";
        case AnalyticsType::APRFAR:
            return "APRFAR";
    }
    // Reached only by a value outside the enumerators, such as a cast 2, which is then stored as
    // "unknown".
    return "Unknown";
}

void Analytics::Start(std::string_view version, AnalyticsType analyticsType) {
    engine::CrashReporting::SetUserMetadata(ClientVersionKey, version);
    SetAnalyticsAppType(analyticsType);
}

void Analytics::SetAnalyticsAppType(AnalyticsType analyticsType) {
    std::string name(AnalyticsTypeName(analyticsType));
    // Takes unsigned char because std::tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    engine::CrashReporting::SetUserMetadata(AppTypeKey, name);
}

}  // namespace Halvorn::AR::Common
