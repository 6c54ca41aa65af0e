// The rack experience's text catalogue: every text exactly as the screens show it.
#include <gtest/gtest.h>

#include "rack/hud/Copy.hpp"
#include "rack/hud/IntroStepText.hpp"
#include "rack/hud/SettingConfirmation.hpp"

#include <string>
#include <string_view>

namespace {

using Halvorn::VazizuvIR::Copy;
using Halvorn::VazizuvIR::IntroStepText;
using Halvorn::VazizuvIR::SettingConfirmation;

// Each row pairs a catalogue step with the literal screen texts, so a wording change in the
// catalogue must be repeated here on purpose.
TEST(CopyTest, StepTexts) {
    struct Case {
        const char* field;
        // Bound by reference, so the row refers to the catalogue's own entry, which has to outlive
        // the table.
        const IntroStepText& step;
        std::string title;
        std::string description;
    };
    const Case cases[] = {
        {"Intro_CalibrationStep_Start", Copy::Intro_CalibrationStep_Start, "Let's Calibrate",
         "Move your phone to start"},
        {"Intro_CalibrationStep_KeepScanning", Copy::Intro_CalibrationStep_KeepScanning,
         "Let's Calibrate", "Keep scanning"},
        {"Intro_CalibrationStep_Complete", Copy::Intro_CalibrationStep_Complete, "Complete!",
         "You're ready to go!"},
        {"Setup_GetStarted", Copy::Setup_GetStarted, "Let's Get Started",
         "Scan each switch in order from top to bottom so we can learn your rack. This is a "
         "one-time configuration."},
        {"Setup_WelcomeBack", Copy::Setup_WelcomeBack, "Welcome Back",
         "Scan the AR Pattern in your rack to resume"},
        {"Setup_KeepScanning", Copy::Setup_KeepScanning, "Keep Scanning",
         "Continue scanning the next switch on your rack."},
    };
    for (const Case& c : cases) {
        // Adds the field name to a failure inside this iteration; without it the two calibration
        // rows that share the title "Let's Calibrate" would be hard to tell apart.
        SCOPED_TRACE(c.field);
        // Title and description are compared separately, so one wrong line does not hide the
        // other.
        EXPECT_EQ(c.step.title, c.title);
        EXPECT_EQ(c.step.description, c.description);
    }
}

TEST(CopyTest, Confirmations) {
    // Compares the whole object and therefore relies on SettingConfirmation's own equality; the
    // exit confirmation below is taken field by field, which shows exactly which text differs.
    EXPECT_EQ(Copy::Options_DeleteARRackConfirmation,
              SettingConfirmation("Delete AR Rack?",
                                  "This will delete your AR rack configuration. You will need to "
                                  "rescan the QR codes to setup again.",
                                  "Delete AR Rack"));
    const SettingConfirmation& exit = Copy::Options_ExitARConfirmation;
    EXPECT_EQ(exit.title, "Exit AR Mode?");
    // A line break first, and two before the question.
    EXPECT_EQ(
        exit.description,
        "\nYou will leave the current tracking session.\n\nAre you sure you want to proceed?");
    EXPECT_EQ(exit.confirmButtonText, "Exit");

    const SettingConfirmation placeholder;
    EXPECT_EQ(placeholder.title, "Title");
    EXPECT_EQ(placeholder.description, "Description");
    EXPECT_EQ(placeholder.confirmButtonText, "Confirm");
}

TEST(CopyTest, SingleLines) {
    struct Case {
        // Views compare by length and characters, not by address, so a trailing space or a missing
        // full stop is enough to fail a row.
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {Copy::Intro_FeaturePointScanningStart,
         "Back up to capture the whole rack in the viewfinder"},
        {Copy::Intro_Tracking_AimPattern,
         "Center the still AR Pattern in the square above to continue"},
        {Copy::Intro_Tracking_ScanAllPattern,
         "Be sure to scan all switches before moving to the next step"},
        {Copy::Intro_Tracking_Captured, "Got it!"},
        // Three full stops, no space before them.
        {Copy::TransitionText_PollDeviceList, "Getting devices data from Ferrox Network..."},
        {Copy::TransitionText_UploadSpatialRecord,
         "Uploading your rack setup to Ferrox Network..."},
        {Copy::TransitionText_DeleteSpatialRecord, "Removing scanned AR devices..."},
        {Copy::TransitionText_ActionTitleText, "Confirm Alignment"},
        {Copy::TransitionText_ActionMessageSet,
         "To continue using this feature, please follow the instructions to confirm the "
         "alignment of your network hardware."},
    };
    // No trace is needed here, since a failure prints both texts and they identify the row.
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(CopyTest, LoadKey) {
    struct Case {
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"inspection.back.title", "Welcome Back"},
        // Lower-case "pattern", unlike Setup_WelcomeBack.
        {"inspection.back.scan_instruction", "Scan the AR pattern in your rack to resume"},
        {"setup.tracking_pattern_helper",
         "Center the still AR Pattern in the square above to continue"},
        {"inspection.back.missing", ""},
        {"Inspection.Back.Title", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The lookup is exact, including case: "inspection.back.title" finds its text while
        // "Inspection.Back.Title" does not.
        EXPECT_EQ(Copy::LoadKey(c.key), c.expected);
    }
    // Three is the number of keys above that have a text, so a new key needs a new row and a new
    // count. Checking after the loop also shows that failed lookups add nothing: if each of the
    // three unknown keys left an entry behind, the size would be 6.
    EXPECT_EQ(Copy::textDictionary.size(), 3u);
}

}  // namespace
