// The headless access-point run: the scripted host answers the AP info poll from a file, and the
// transcript shows the requests, answers, state changes and screen texts.
#include "apps/ApRun.hpp"
#include "tests/apps/TranscriptLines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The macro is a string literal, joined to the path when compiled, so the test does not depend on
// the working directory.
const std::string SampleApInfo = HALVORN_SOURCE_DIR "/assets/ap_info_sample.json";

TEST(ApRun, PollsTheApInfoFromTheFileAndShowsTheSearch) {
    ApRun::Options options;
    options.apInfoPath = SampleApInfo;
    // Long enough for the third poll at 10.1 s and too short for a fourth, which the interval of 5
    // s would put at 15.1 s.
    options.seconds = 11.0;
    std::ostringstream out, err;
    ASSERT_EQ(ApRun::Run(options, out, err), ApRun::kExitOk) << err.str();
    const auto all = lines(out.str());

    // ElementsAre fixes number and order as well as text, so an extra state change or a repeated
    // banner fails the test too.
    EXPECT_THAT(matching(all, "scene "), ElementsAre("scene          APRFARScene loaded"));
    // The headless camera never moves: standing still for 4 s starts calibration.
    EXPECT_THAT(matching(all, "state "), ElementsAre("state          None -> FetchingAPInfo",
                                                     "state          FetchingAPInfo -> FindAP",
                                                     "state          FindAP -> Calibration"));
    EXPECT_EQ(matching(all, "module -> host fetch_ap_info \"\"").size(), 3u);  // 0.1, 5.1, 10.1 s
    // One answer for each request; the opening bracket shows that the file's JSON array is passed
    // on.
    EXPECT_EQ(matching(all, "host -> module NativeComManager.onAPInfoUpdate \"[").size(), 3u);
    // The banners follow the three states in order: fetching, searching, calibrating.
    EXPECT_THAT(matching(all, "screen "),
                ElementsAre("screen         banner: \"Fetching device info...\"",
                            "screen         banner: \"Point Your camera towards Access Point\"",
                            "screen         banner: \"Keep pointing...\""));
    // The same file is read at each poll, so the closest access point must come out the same every
    // time.
    EXPECT_THAT(matching(all, "AP info read"),
                testing::Each(HasSubstr("AP info read: 3 access point(s); closest \"Meeting Room "
                                        "AP\" (QTR9KZ, -47 dBm, 3 client(s))")));
    EXPECT_THAT(all.back(), HasSubstr("stopped: time is up after 11.000 s"));
}

TEST(ApRun, StandingStillBeatsThePromptAndQuitSuspendsAr) {
    ApRun::Options options;
    options.apInfoPath = SampleApInfo;
    options.userPrompt =
        true;  // due at 5 s of looking, but standing still starts calibration first
    // Calibration has been running since about 4 s by then, so the scripted press comes too late.
    options.placeAnchorAt = 6.0;
    options.quitAt = 7.0;
    std::ostringstream out, err;
    ASSERT_EQ(ApRun::Run(options, out, err), ApRun::kExitOk) << err.str();
    const auto all = lines(out.str());
    EXPECT_THAT(matching(all, "state "), ElementsAre("state          None -> FetchingAPInfo",
                                                     "state          FetchingAPInfo -> FindAP",
                                                     "state          FindAP -> Calibration"));
    // The prompt never came, so the press at 6 s finds no button.
    EXPECT_THAT(matching(all, "screen         place-anchor"), testing::IsEmpty());
    EXPECT_THAT(matching(all, "place-anchor button is not shown"), testing::SizeIs(1));
    // Quitting must ask the host exactly once, with an empty argument.
    EXPECT_THAT(matching(all, "suspend_ar"), ElementsAre("module -> host suspend_ar \"\""));
    // The text stops at 7.0 so that the frame in which the request is noticed may fall slightly
    // after 7 s.
    EXPECT_THAT(all.back(),
                HasSubstr("stopped: the module asked the host to suspend AR after 7.0"));
}

TEST(ApRun, AnUnreadableApInfoFileStopsTheRunBeforeItStarts) {
    ApRun::Options options;
    options.apInfoPath = "/nonexistent/ap_info.json";
    std::ostringstream out, err;
    // Bad input has its own exit code, and the message names the path so that the user can find
    // the mistake.
    EXPECT_EQ(ApRun::Run(options, out, err), ApRun::kExitInput);
    EXPECT_THAT(err.str(), HasSubstr("/nonexistent/ap_info.json"));
    // Not even the scene line is written: the file is read before the scene loads.
    EXPECT_EQ(out.str(), "");
}

}  // namespace
