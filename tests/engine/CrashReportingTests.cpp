/*
 * Checks the metadata kept for crash reports through static calls: values are set, overwritten,
 * read back singly and as an ordered list, then cleared.
 */
#include <gtest/gtest.h>

#include "engine/core/CrashReporting.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(CrashReporting, KeysKeepTheirFirstPositionAndTakeTheLatestValue) {
    using Halvorn::engine::CrashReporting;
    // The pairs outlive a single test, so this one starts from an empty store and empties it again
    // at the end.
    CrashReporting::Reset();
    EXPECT_EQ(CrashReporting::GetUserMetadata("appType"), std::nullopt);

    CrashReporting::SetUserMetadata("arClientVersion", "1.0");
    CrashReporting::SetUserMetadata("appType", "");
    CrashReporting::SetUserMetadata("arClientVersion", "1.12.0.1");

    // An empty string is a stored value, unlike the nullopt of a missing key.
    EXPECT_EQ(CrashReporting::GetUserMetadata("appType"), std::optional<std::string>(""));
    EXPECT_EQ(CrashReporting::GetUserMetadata("arClientVersion"), "1.12.0.1");
    EXPECT_EQ(CrashReporting::GetUserMetadata("ArClientVersion"), std::nullopt);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(CrashReporting::AllUserMetadata(),
              (Pairs{{"arClientVersion", "1.12.0.1"}, {"appType", ""}}));

    CrashReporting::Reset();
    EXPECT_TRUE(CrashReporting::AllUserMetadata().empty());
}

}  // namespace
