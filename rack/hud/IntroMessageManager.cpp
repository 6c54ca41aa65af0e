/*
 * Picks guidance texts by step and writes them to whichever labels the HUD offers. Set-up texts
 * depend on the app state as well as the step, while calibration and tracking texts depend on the
 * message alone. A capture starts a timed return to the scan-all hint, with lastGotItTime deciding
 * whether that return is still due. The registered instance also listens to the calibration
 * manager for the first feature points.
 */
#include "rack/hud/IntroMessageManager.hpp"

#include "common/ComponentExtensions.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/hud/Copy.hpp"
#include "rack/hud/HUDGuidanceTexts.hpp"
#include "rack/spatial/CalibrationManager.hpp"

#include <fmt/format.h>

namespace Halvorn::VazizuvIR {

namespace {

// A "Got it!" older than this when its reset comes is the last one.
constexpr float GotItResetThreshold = 1.5f;
// Has to stay longer than GotItResetThreshold. Otherwise the reset belonging to the last capture
// would judge that capture too recent, and the hint would never change back.
constexpr float GotItDuration = 2.0f;

float secondsSinceLevelLoad() {
    return static_cast<float>(engine::Time::timeSinceLevelLoad());
}

}  // namespace

std::string IntroMessageManager::CalibrationMessagesName(CalibrationMessages msg) {
    switch (msg) {
        case CalibrationMessages::Start:
            return "Start";
        case CalibrationMessages::KeepScan:
            return "KeepScan";
        case CalibrationMessages::Complete:
            return "Complete";
    }
    // A value outside the enumerators is written as its number, so 7 gives "7".
    return fmt::format("{0}", static_cast<int32_t>(msg));
}

std::string IntroMessageManager::SetupFlowMessagesName(SetupFlowMessages msg) {
    switch (msg) {
        case SetupFlowMessages::Start:
            return "Start";
        case SetupFlowMessages::KeepScan:
            return "KeepScan";
    }
    return fmt::format("{0}", static_cast<int32_t>(msg));
}

std::string IntroMessageManager::TrackingStateMessageName(TrackingStateMessage msg) {
    switch (msg) {
        case TrackingStateMessage::AimPattern:
            return "AimPattern";
        case TrackingStateMessage::ScanAllPattern:
            return "ScanAllPattern";
        case TrackingStateMessage::Captured:
            return "Captured";
    }
    return fmt::format("{0}", static_cast<int32_t>(msg));
}

// The reference holds a plain component, so the label interface is found by a run-time cast. An
// empty reference and a component without that interface both give null, which callers treat as no
// HUD.
HUDGuidanceTexts* IntroMessageManager::hudTexts() const {
    return dynamic_cast<HUDGuidanceTexts*>(hud.get());
}

void IntroMessageManager::setText(engine::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

void IntroMessageManager::updateCaliStep(CalibrationMessages msg) {
    const std::optional<IntroStepText> step = GetCalibrationIntroText(msg);
    HUDGuidanceTexts* texts = hudTexts();
    if (!texts) return;
    // A value without a step clears both labels, so no text of an earlier step stays on screen.
    setText(texts->caliTitle(), step ? step->title : std::string());
    setText(texts->caliState(), step ? step->description : std::string());
}

void IntroMessageManager::resetCaliStepAndState() {
    updateCaliStep(CalibrationMessages::Start);
}

// Touches the state line only; the title keeps the text of the current step.
void IntroMessageManager::updateCaliState(int32_t msg) {
    HUDGuidanceTexts* texts = hudTexts();
    if (!texts) return;
    setText(texts->caliState(),
            msg == 0 ? std::string(Copy::Intro_FeaturePointScanningStart) : std::string());
}

void IntroMessageManager::updateSetupFlowStep(SetupFlowMessages msg) {
    const std::optional<IntroStepText> step = GetSetupFlowIntroText(msg);
    // Checked before the HUD is looked up, so a missing text is logged even when there is no HUD
    // to write to. The labels keep their previous texts.
    if (!step) {
        engine::Debug::LogErrorFormat(
            "IntroMessageManager has no set-up step text for {0} in state {1}",
            SetupFlowMessagesName(msg),
            AppManagerBase::AppStateName(AppManagerBase::CurrentAppState()));
        return;
    }
    HUDGuidanceTexts* texts = hudTexts();
    if (!texts) return;
    setText(texts->introTitle(), step->title);
    setText(texts->introDescription(), step->description);
}

void IntroMessageManager::updateTrackingState(TrackingStateMessage msg) {
    if (HUDGuidanceTexts* texts = hudTexts(); texts && texts->trackingState())
        texts->trackingState()->SetText(GetTrackingStateText(msg).value_or(std::string()));

    // The time is noted and the reset scheduled even if the label is missing. Each capture
    // schedules its own reset and overwrites lastGotItTime, which lets earlier resets recognise
    // that they are outdated.
    if (msg == TrackingStateMessage::Captured) {
        lastGotItTime = secondsSinceLevelLoad();
        AR::Common::ComponentExtensions::InvokeSafe(
            this, [this] { autoRemoveGotItState(); }, GotItDuration);
    }
}

void IntroMessageManager::autoRemoveGotItState() {
    // A newer capture is still showing: its own reset comes later.
    if (secondsSinceLevelLoad() - lastGotItTime < GotItResetThreshold) return;
    // Not a capture, so this call schedules nothing further and the chain ends here.
    updateTrackingState(TrackingStateMessage::ScanAllPattern);
}

void IntroMessageManager::resetTrackingStepAndState() {
    // Outside the two scanning states this only logs an error; the aim hint below is set
    // regardless.
    updateSetupFlowStep(SetupFlowMessages::Start);
    updateTrackingState(TrackingStateMessage::AimPattern);
}

std::optional<IntroStepText> IntroMessageManager::GetCalibrationIntroText(CalibrationMessages msg) {
    switch (msg) {
        case CalibrationMessages::Start:
            return Copy::Intro_CalibrationStep_Start;
        case CalibrationMessages::KeepScan:
            return Copy::Intro_CalibrationStep_KeepScanning;
        case CalibrationMessages::Complete:
            return Copy::Intro_CalibrationStep_Complete;
    }
    return std::nullopt;
}

std::optional<IntroStepText> IntroMessageManager::GetSetupFlowIntroText(SetupFlowMessages msg) {
    using AppState = AppManagerBase::AppState;
    // The state is read on each call, so the same message can give different texts: Start yields
    // Setup_GetStarted for a new rack and Setup_WelcomeBack for an existing one.
    switch (AppManagerBase::CurrentAppState()) {
        case AppState::Calibration_ScanPattern_NewRack:
            if (msg == SetupFlowMessages::Start) return Copy::Setup_GetStarted;
            if (msg == SetupFlowMessages::KeepScan) return Copy::Setup_KeepScanning;
            return std::nullopt;
        case AppState::Calibration_ScanPatternReturn_ExistingRack:
            // Both steps share one text here, so going from Start to KeepScan leaves the labels
            // unchanged for a returning user.
            if (msg == SetupFlowMessages::Start || msg == SetupFlowMessages::KeepScan)
                return Copy::Setup_WelcomeBack;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> IntroMessageManager::GetTrackingStateText(TrackingStateMessage msg) {
    switch (msg) {
        case TrackingStateMessage::AimPattern:
            return std::string(Copy::Intro_Tracking_AimPattern);
        case TrackingStateMessage::ScanAllPattern:
            return std::string(Copy::Intro_Tracking_ScanAllPattern);
        case TrackingStateMessage::Captured:
            return std::string(Copy::Intro_Tracking_Captured);
    }
    return std::nullopt;
}

std::optional<IntroStepText> IntroMessageManager::GetTrackingIntroText(CalibrationMessages msg) {
    return GetCalibrationIntroText(msg);
}

void IntroMessageManager::Awake() {
    // The base goes first because the check below relies on the instance being registered. A
    // second manager in the scene does not subscribe and so never writes calibration texts on its
    // own.
    Singleton::Awake();
    if (Instance() == this)
        CalibrationManager::pointCloudFound.Subscribe(this,
                                                      &IntroMessageManager::onPointCloudFound);
}

void IntroMessageManager::OnDestroy() {
    // The event is static and can outlive this component, so the handler has to be removed before
    // the object goes.
    CalibrationManager::pointCloudFound.Unsubscribe(this, &IntroMessageManager::onPointCloudFound);
    Singleton::OnDestroy();
}

void IntroMessageManager::onPointCloudFound() {
    // Only the registered manager is subscribed, and it leaves when it goes.
    updateCaliStep(CalibrationMessages::KeepScan);
}

}  // namespace Halvorn::VazizuvIR
