/*
 * Checks what starting analytics leaves in the crash-report metadata: two pairs in a fixed order,
 * the version first.
 */
#include <gtest/gtest.h>

#include "common/Analytics.hpp"
#include "engine/core/CrashReporting.hpp"

#include <utility>
#include <vector>

using Halvorn::AR::Common::Analytics;

namespace {

TEST(Analytics, StartSetsVersionThenLowerCaseAppType) {
    Halvorn::engine::CrashReporting::Reset();
    Analytics::Start("1.12.0.1", Analytics::AnalyticsType::VazizuvIR);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Halvorn::engine::CrashReporting::AllUserMetadata(),
              (Pairs{{"arClientVersion", "1.12.0.1"}, {"appType", "vazizuvir"}}));

    // No reset comes before this second start, so the list staying at two pairs shows that both
    // values were replaced, not appended.
    Analytics::Start("0.1.0", Analytics::AnalyticsType::APRFAR);
    EXPECT_EQ(Halvorn::engine::CrashReporting::AllUserMetadata(),
              (Pairs{{"arClientVersion", "0.1.0"}, {"appType", "aprfar"}}));
    Halvorn::engine::CrashReporting::Reset();
}

}  // namespace
