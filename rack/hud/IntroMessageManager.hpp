#pragma once
// Writes the guidance texts of the catalogue into the HUD's labels: the calibration title and state
// line, the set-up title and description (chosen by the scanning state of the app), and the
// tracking hint under the scan window.
//
// The hint reads "Got it!" for 2 seconds after the last capture and then "Be sure to scan all
// switches before moving to the next step"; captures in quick succession extend it. Labels the
// HUD does not have (or no HUD at all) are skipped.

#include "common/Singleton.hpp"
#include "engine/core/Object.hpp"
#include "rack/hud/IntroStepText.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Halvorn::engine {
class Text;
}

namespace Halvorn::VazizuvIR {

class HUDGuidanceTexts;

class IntroMessageManager : public AR::Common::Singleton<IntroMessageManager> {
  public:
    enum class CalibrationMessages : int32_t { Start = 0, KeepScan = 1, Complete = 2 };
    enum class SetupFlowMessages : int32_t { Start = 0, KeepScan = 1 };
    enum class TrackingStateMessage : int32_t { AimPattern = 0, ScanAllPattern = 1, Captured = 2 };
    static std::string CalibrationMessagesName(CalibrationMessages msg);
    static std::string SetupFlowMessagesName(SetupFlowMessages msg);
    static std::string TrackingStateMessageName(TrackingStateMessage msg);

    // The HUD whose labels the texts go to: a component implementing HUDGuidanceTexts, set in the
    // scene. Null (or destroyed) means there is nothing to write to.
    engine::Ref<engine::Component> hud;

    // Seconds since the scene was loaded at the last "Got it!".
    float lastGotItTime = 0.0f;

    // Calibration title and state line of the step (both empty for a value without a step).
    void updateCaliStep(CalibrationMessages msg);
    // Back to the first calibration step.
    void resetCaliStepAndState();
    // State line: the feature-point hint for 0, empty otherwise.
    void updateCaliState(int32_t msg);
    // Set-up title and description of the step for the current scanning state. Outside the two
    // scanning states there is no such text: the call is logged as an error and changes nothing.
    void updateSetupFlowStep(SetupFlowMessages msg);
    // Tracking hint; Captured also schedules the return to the scan-all hint 2 seconds later.
    void updateTrackingState(TrackingStateMessage msg);
    // First set-up step and the aim hint.
    void resetTrackingStepAndState();

    // The registered manager follows the calibration: "keep scanning" once the first feature
    // points are found.
    void Awake() override;
    void OnDestroy() override;

  private:
    HUDGuidanceTexts* hudTexts() const;
    void onPointCloudFound();
    static void setText(engine::Text* label, const std::string& text);

    void autoRemoveGotItState();

    static std::optional<IntroStepText> GetCalibrationIntroText(CalibrationMessages msg);
    static std::optional<IntroStepText> GetSetupFlowIntroText(SetupFlowMessages msg);
    static std::optional<std::string> GetTrackingStateText(TrackingStateMessage msg);
    // The calibration step texts again, under another name; not used.
    static std::optional<IntroStepText> GetTrackingIntroText(CalibrationMessages msg);
};

}  // namespace Halvorn::VazizuvIR
