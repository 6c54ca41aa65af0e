/*
 * Defines the guidance texts that are too structured for header constants, along with the key
 * table. LoadKey is the lookup into that table; the step texts and confirmations are read directly
 * as members and have no keys.
 */
#include "rack/hud/Copy.hpp"

namespace Halvorn::VazizuvIR {

// The strings fill IntroStepText by position, heading first and sentence second, so their order
// has to match its fields.
const IntroStepText Copy::Intro_CalibrationStep_Start{"Let's Calibrate",
                                                      "Move your phone to start"};
const IntroStepText Copy::Intro_CalibrationStep_KeepScanning{"Let's Calibrate", "Keep scanning"};
const IntroStepText Copy::Intro_CalibrationStep_Complete{"Complete!", "You're ready to go!"};

// Adjacent literals join into one string, so the space that ends a piece must stay or two words
// run together.
const IntroStepText Copy::Setup_GetStarted{
    "Let's Get Started",
    "Scan each switch in order from top to bottom so we can learn your rack. This is a one-time "
    "configuration."};
const IntroStepText Copy::Setup_WelcomeBack{"Welcome Back",
                                            "Scan the AR Pattern in your rack to resume"};
const IntroStepText Copy::Setup_KeepScanning{"Keep Scanning",
                                             "Continue scanning the next switch on your rack."};

const SettingConfirmation Copy::Options_DeleteARRackConfirmation{
    "Delete AR Rack?",
    "This will delete your AR rack configuration. You will need to rescan the QR codes to setup "
    "again.",
    "Delete AR Rack"};
// The line breaks, the leading one included, are part of the message itself.
const SettingConfirmation Copy::Options_ExitARConfirmation{
    "Exit AR Mode?",
    "\nYou will leave the current tracking session.\n\nAre you sure you want to proceed?", "Exit"};

// The scan instruction writes "pattern" in lower case here, unlike Setup_WelcomeBack.
const std::map<std::string, std::string, std::less<>> Copy::textDictionary{
    {"inspection.back.title", "Welcome Back"},
    {"inspection.back.scan_instruction", "Scan the AR pattern in your rack to resume"},
    {"setup.tracking_pattern_helper",
     "Center the still AR Pattern in the square above to continue"},
};

std::string Copy::LoadKey(std::string_view key) {
    // The map's transparent std::less<> lets find take the string_view directly, without building
    // a std::string for the key.
    const auto it = textDictionary.find(key);
    // Uses find rather than operator[], which would insert missing keys and does not work on a
    // const map.
    return it == textDictionary.end() ? std::string() : it->second;
}

}  // namespace Halvorn::VazizuvIR
