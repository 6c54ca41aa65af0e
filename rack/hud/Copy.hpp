#pragma once
// Every sentence the rack experience's guidance shows: step texts, confirmations, single lines,
// and a key table that texts in canvas templates read by key (LoadCopyKey). All English. The
// catalogue is fixed: built once before its first use and never changed.

#include "rack/hud/IntroStepText.hpp"
#include "rack/hud/SettingConfirmation.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class Copy {
  public:
    // Calibration steps.
    static const IntroStepText Intro_CalibrationStep_Start;
    static const IntroStepText Intro_CalibrationStep_KeepScanning;
    static const IntroStepText Intro_CalibrationStep_Complete;

    // Set-up steps.
    static const IntroStepText Setup_GetStarted;
    static const IntroStepText Setup_WelcomeBack;
    static const IntroStepText Setup_KeepScanning;

    // Confirmations of the settings modal.
    static const SettingConfirmation Options_DeleteARRackConfirmation;
    static const SettingConfirmation Options_ExitARConfirmation;

    // Single lines.
    static constexpr std::string_view Intro_FeaturePointScanningStart =
        "Back up to capture the whole rack in the viewfinder";
    static constexpr std::string_view Intro_Tracking_AimPattern =
        "Center the still AR Pattern in the square above to continue";
    static constexpr std::string_view Intro_Tracking_ScanAllPattern =
        "Be sure to scan all switches before moving to the next step";
    static constexpr std::string_view Intro_Tracking_Captured = "Got it!";
    static constexpr std::string_view TransitionText_PollDeviceList =
        "Getting devices data from Ferrox Network...";
    static constexpr std::string_view TransitionText_UploadSpatialRecord =
        "Uploading your rack setup to Ferrox Network...";
    static constexpr std::string_view TransitionText_DeleteSpatialRecord =
        "Removing scanned AR devices...";
    static constexpr std::string_view TransitionText_ActionTitleText = "Confirm Alignment";
    static constexpr std::string_view TransitionText_ActionMessageSet =
        "To continue using this feature, please follow the instructions to confirm the alignment "
        "of your network hardware.";

    // Texts by key, for template texts.
    static const std::map<std::string, std::string, std::less<>> textDictionary;

    // The text of a key; the empty string for a key that is not in the table.
    static std::string LoadKey(std::string_view key);
};

}  // namespace Halvorn::VazizuvIR
