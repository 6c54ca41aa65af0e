// Device facts: operating-system keyword, model checks and the screen-feature table.
#include <gtest/gtest.h>

#include "common/DeviceInfo.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SystemInfo.hpp"

#include <string>
#include <vector>

using Halvorn::VazizuvIR::DeviceInfo;

namespace {

// Each row pairs a system string with the keyword it must give. A string that is not recognised
// comes back whole as its own keyword and is also logged as unsupported.
TEST(DeviceInfo, OsKeyword) {
    struct Case {
        std::string os, keyword;
        bool unsupported;
    };
    const std::vector<Case> cases = {
        {"iOS 16.4", "iOS", false},
        {"iPhone OS 12.1", "iOS", false},
        {"Android OS 13 / API-33", "Android", false},
        {"android os 13", "android os 13", true},  // case-sensitive
        {"IOS 16", "IOS 16", true},
        {"Linux 6.1 Debian", "Linux 6.1 Debian", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        Halvorn::engine::Player player;
        Halvorn::engine::SystemInfo::SetOperatingSystem(c.os);
        // The capture begins after the system string is set, so it holds only what the queries
        // below log.
        Halvorn::engine::LogCapture cap;
        EXPECT_EQ(DeviceInfo::getOSKeyword(), c.keyword);
        EXPECT_EQ(cap.contains("Unsupported OS: " + c.os), c.unsupported);
        // Both platform checks must agree with the keyword, so "android os 13" counts as neither
        // Android nor iOS.
        EXPECT_EQ(DeviceInfo::IsAndroid(), c.keyword == "Android");
        EXPECT_EQ(DeviceInfo::IsIOS(), c.keyword == "iOS");
    }
}

TEST(DeviceInfo, CheckIfCurrentDeviceIsMatchesExactly) {
    Halvorn::engine::Player player;
    Halvorn::engine::SystemInfo::SetDeviceModel("iPhone14,7");
    const std::vector<std::string> list{"iPhone14,8", "iPhone14,7"};
    EXPECT_TRUE(DeviceInfo::CheckIfCurrentDeviceIs(list));
    // One entry differs only in the case of its first word, the other only by a trailing space;
    // neither may match "iPhone14,7".
    EXPECT_FALSE(
        DeviceInfo::CheckIfCurrentDeviceIs(std::vector<std::string>{"iphone14,7", "iPhone14,7 "}));

    Halvorn::engine::LogCapture cap;
    // An empty list gives false like a list without a match, but it also logs an error, which
    // tells the two apart.
    EXPECT_FALSE(DeviceInfo::CheckIfCurrentDeviceIs({}));
    EXPECT_TRUE(
        cap.contains(Halvorn::engine::LogLevel::Error, "Devices to check array is empty or null!"));
}

TEST(DeviceInfo, ScreenFeatureTable) {
    const std::vector<std::string> notch = {"iPhone10,3", "iPhone10,6", "iPhone11,2", "iPhone11,4",
                                            "iPhone11,6", "iPhone11,8", "iPhone12,1", "iPhone12,3",
                                            "iPhone12,5", "iPhone13,1", "iPhone13,2", "iPhone13,3",
                                            "iPhone13,4", "iPhone14,2", "iPhone14,3", "iPhone14,4",
                                            "iPhone14,7", "iPhone14,8", "iPhone15,2", "iPhone15,3"};
    const std::vector<std::string> plain = {
        "iPhone6,1",  "iPhone6,2",  "iPhone7,1",  "iPhone7,2",  "iPhone8,1",  "iPhone8,2",
        "iPhone8,3",  "iPhone8,4",  "iPhone9,1",  "iPhone9,2",  "iPhone9,3",  "iPhone9,4",
        "iPhone10,1", "iPhone10,2", "iPhone10,4", "iPhone10,5", "iPhone12,8", "iPhone14,6"};
    // 20 models with a notch and 18 without; the sum catches a row lost or added by accident when
    // the lists are edited.
    ASSERT_EQ(notch.size() + plain.size(), 38u);

    Halvorn::engine::Player player;
    // Sets the model before each query and returns the pair (tablet, notch), so one helper serves
    // both the listed and the unlisted models.
    auto feature = [](const std::string& model) {
        Halvorn::engine::SystemInfo::SetDeviceModel(model);
        const auto f = DeviceInfo::getDeviceScreenFeature();
        return std::pair{f.tablet, f.notch};
    };
    for (const auto& m : notch) EXPECT_EQ(feature(m), std::pair(false, true)) << m;
    for (const auto& m : plain) EXPECT_EQ(feature(m), std::pair(false, false)) << m;

    // Unlisted identifiers: a tablet exactly when "iPad" is in them; never a notch.
    EXPECT_EQ(feature("iPad13,4"), std::pair(true, false));
    // The text may stand anywhere in the identifier, not just at its start.
    EXPECT_EQ(feature("Samsung iPad-like SM-X700"), std::pair(true, false));
    EXPECT_EQ(feature("ipad13,4"), std::pair(false, false));
    // Looks like a newer phone but is not in the table, so it gets no notch.
    EXPECT_EQ(feature("iPhone16,1"), std::pair(false, false));
    EXPECT_EQ(feature("iphone10,3"), std::pair(false, false));
    EXPECT_EQ(feature("Pixel 7 Pro"), std::pair(false, false));
    EXPECT_EQ(feature(""), std::pair(false, false));
}

}  // namespace
