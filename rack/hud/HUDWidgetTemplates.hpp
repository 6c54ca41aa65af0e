#pragma once
// Templates of the guidance, transition and status widgets of the rack screens, for scenes and
// canvases to instantiate (Halvorn::engine::Instantiate). Each root carries the widget's component
// with its references wired; the object names below let a scene find the parts it wires itself (the
// transition canvas's buttons, for instance).

#include "engine/core/Template.hpp"
#include "engine/platform/AssetReference.hpp"
#include "engine/platform/VideoClip.hpp"

#include <string_view>

namespace Halvorn::engine {
class Component;
}

namespace Halvorn::VazizuvIR {

class HUDWidgetTemplates {
  public:
    // Transition UI: the TransitionUIManager on the root; under it the transition canvas (hidden
    // until a message shows it) with the transition panel (sentence, exit button) and the action
    // panel (title, sentence, exit and confirm buttons).
    static constexpr std::string_view TransitionUIName = "Transition UI";
    static constexpr std::string_view TransitionCanvasName = "Transition Canvas";
    static constexpr std::string_view TransitionPanelName = "Transition Panel";
    static constexpr std::string_view ActionPanelName = "Action Panel";
    static constexpr std::string_view MessageName = "Message";
    static constexpr std::string_view TitleName = "Title";
    static constexpr std::string_view ExitButtonName = "Exit Button";
    static constexpr std::string_view ConfirmButtonName = "Confirm Button";
    static engine::Template TransitionUI();

    // The IntroMessageManager, writing into the labels of `hud` (a component implementing
    // HUDGuidanceTexts; none when null).
    static constexpr std::string_view GuidanceMessagesName = "Guidance Messages";
    static engine::Template GuidanceMessages(engine::Component* hud = nullptr);
    // A canvas with the five guidance labels held by a GuidanceTextFields on its root: the labels
    // of a screen without the HUD manager.
    static constexpr std::string_view GuidanceLabelsName = "Guidance Labels";
    static engine::Template GuidanceLabels();

    // The ARReasonManager on the root; under it the banner (icon and sentence), with one icon per
    // reason (sprites named "InitRelocal", "Motion", "Light", "Features", "Unsupported", "None").
    static constexpr std::string_view TrackingBannerName = "AR Reason";
    static constexpr std::string_view ReasonBannerName = "Reason Banner";
    static engine::Template TrackingBanner();

    // The calibration video: VideoPlayer (looping), RawImage (off until a clip is prepared) and
    // VideoManager, with 512 x 512 render targets and references to the two clips.
    static constexpr std::string_view CalibrationVideoName = "Calibration Video";
    static engine::Template CalibrationVideo(engine::AssetReference<engine::VideoClip> scanning,
                                             engine::AssetReference<engine::VideoClip> checkmark);
    static engine::Template CalibrationVideo();
    // The clips of the default calibration video: a 4-second scanning loop and a 1.5-second
    // checkmark, both 512 x 512.
    static engine::AssetReference<engine::VideoClip> FindFeaturesScanningClip();
    static engine::AssetReference<engine::VideoClip> CompletedCheckmarkClip();

    // A CalibrationBar with `items` items (each a top and a bottom fill image) and a slider that
    // drives it.
    static constexpr std::string_view CalibrationBarName = "Calibration Bar";
    static engine::Template CalibrationBarWidget(int items = 20);
    // A ColorSlider with its two fills and a slider that drives it.
    static constexpr std::string_view ColorSliderName = "Color Slider";
    static engine::Template ColorSliderWidget();
    // The device-found border (transparent until flashed) under its FadeFoundBorder.
    static constexpr std::string_view FoundBorderName = "Found Border";
    static engine::Template FoundBorder();
    // The developer distance list: DebugCanvasManager with its result-line template, the list's
    // content object, a fold animator (states "Folded" and "Unfolded" on the bool "fold") and a
    // fold button.
    static constexpr std::string_view DebugCanvasName = "Debug Canvas";
    static constexpr std::string_view DebugContentName = "Content";
    static constexpr std::string_view FoldButtonName = "Fold Button";
    static engine::Template DebugCanvas();
};

}  // namespace Halvorn::VazizuvIR
