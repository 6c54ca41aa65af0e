#pragma once
// The screen overlay of the rack experience. It follows the app state and swaps between three
// canvases, each made from a phone or a tablet template (chosen by the device's tablet flag):
//   FetchingDeviceList                           the transition message, tint box on
//   Calibration_CountFeaturePoints               calibration canvas (progress, check-mark video)
//   Calibration_ScanPattern_NewRack              set-up canvas with the list of scanned devices
//                                                and the done button, tint box on
//   Calibration_ScanPatternReturn_ExistingRack   set-up canvas, tint box off
//   Experience                                   inspection canvas (current device, change-device
//                                                buttons, settings, search), tint box off
// Each canvas's layout manager hands over a bundle of the canvas's UI components, whose buttons
// the HUD wires; every exit and cancel button quits the application (SuspendAR). The calibration
// and set-up canvases go with their states; the inspection canvas, once made, stays.
//
// It provides the guidance messages with the labels of its live canvases (HUDGuidanceTexts) and
// the calibration manager and the rack devices manager with their hooks into the HUD (set while
// the HUD exists). The inspection canvas's flow switch, modal layer and ripple banner are reached
// through InspectFlowSwitch, InspectModals and RippleBanner.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/SearchResult.hpp"
#include "rack/hud/AppUITemplateSets.hpp"
#include "rack/hud/CalibrationUITemplate.hpp"
#include "rack/hud/DynamicalAppUIComps.hpp"
#include "rack/hud/DynamicalCaliUIComps.hpp"
#include "rack/hud/DynamicalInspectUIComps.hpp"
#include "rack/hud/HUDGuidanceTexts.hpp"
#include "rack/hud/InspectFlowSwitch.hpp"
#include "rack/hud/InspectUITemplateSets.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Halvorn::engine {
class Button;
class GameObject;
class Graphic;
class Image;
class InputField;
class ScrollRect;
class Text;
class Transform;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class CalibrationBar;
class DeviceButton;
class InspectModals;
class RippleBanner;
class VideoManager;

class HUDUIManager : public AR::Common::Singleton<HUDUIManager>, public HUDGuidanceTexts {
  public:
    using FlowState = InspectFlowSwitch::FlowState;

    // Seconds between a confirmed rack deletion and the scene reload.
    static constexpr float ResetARTrackingDelay = 1.5f;
    // Where the tracking hint moves once the example pattern is hidden.
    static constexpr float TrackingStateRaisedY = 400.0f;

    // Raised when the set-up done button is pressed, before the record is finished.
    engine::Event<> OnDoneButtonPressed;

    // The transition canvas's buttons; set in the scene.
    engine::Button* exitARActionButton = nullptr;
    engine::Button* exitARTransitionButton = nullptr;
    engine::Button* confirmButton = nullptr;

    engine::Ref<engine::Component> inspectModelManager;

    CalibrationUITemplate calibrationUITemplate;
    engine::Ref<engine::GameObject> calibrationUI;
    engine::Ref<engine::Image> windowOutlineDashed;
    engine::Ref<engine::Image> windowOutlineFilled;
    std::vector<engine::Ref<engine::Image>> caliCirclesDashed;
    std::vector<engine::Ref<engine::Image>> caliCirclesFilled;
    engine::Ref<engine::Image> calibrationCompletedSign;
    engine::Ref<CalibrationBar> calibrationBar;
    engine::Ref<VideoManager> videoManager;
    engine::Ref<engine::Text> caliTitleText;
    engine::Ref<engine::Text> caliDescription;
    engine::Ref<engine::Text> caliStateText;

    AppUITemplateSets appUITemplateSets;
    std::optional<AppUITemplateSet> selectedAppUITemplateSet;
    engine::Ref<engine::GameObject> setupFlowUI;
    engine::Ref<engine::ScrollRect> detectedScrollRect;
    engine::Ref<engine::Transform> spatialRecordList;
    engine::Ref<engine::Text> introTitleText;
    engine::Ref<engine::Text> introDescriptionText;
    engine::Ref<engine::Text> trackingStateText;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<engine::Image> imageDetectedBorder;
    engine::Ref<engine::Image> imageMarkerExample;

    InspectUITemplateSets inspectionUITemplates;
    std::optional<InspectUITemplateSet> selectedInspectionUITemplate;
    engine::Ref<engine::Transform> searchResultTrans;
    engine::Ref<engine::GameObject> deviceInfo;
    engine::Ref<engine::Text> deviceInfoName;
    engine::Ref<engine::Text> deviceInfoIP;
    engine::Ref<engine::GameObject> inspectionUI;
    engine::Ref<engine::InputField> searchFilterInput;
    engine::Ref<DeviceButton> deviceUpButton;
    engine::Ref<DeviceButton> deviceDownButton;

    // The ripple banner of the HUD instance; null without a HUD or a banner.
    static RippleBanner* RippleEffectUIController();
    // The tint box's image, found on the first TintBox of the scene on first use.
    engine::Graphic* TintBoxRenderer();
    // The inspection canvas's modal layer; null without one.
    InspectModals* InspectModelManager() const;

    // HUDGuidanceTexts: the labels of the live canvases.
    engine::Text* caliTitle() const override { return caliTitleText.get(); }
    engine::Text* caliState() const override { return caliStateText.get(); }
    engine::Text* introTitle() const override { return introTitleText.get(); }
    engine::Text* introDescription() const override { return introDescriptionText.get(); }
    engine::Text* trackingState() const override { return trackingStateText.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnAppStateChanged(AppManagerBase::AppState oldState, AppManagerBase::AppState newState);
    void InitFetching();
    void setBgTintBoxStatus(bool status);

    void loadCalibrationUI();
    void clearCalibrationUI();
    void receiveCaliUIComps(const DynamicalCaliUIComps& uiComps);
    // Progress 0..1; -1 means no feature points found yet and leaves the display as it is.
    void updateCaliUIProgress(float progress);
    engine::Routine finishCaliUIWaitForVideo();
    void finishCaliUI();

    void loadSetupFlowUI();
    void clearSetupFlowUI();
    void receiveSetupFlowUIComps(const DynamicalAppUIComps& uiComps);
    // Lists a scanned device once the set-up canvas is there.
    void appendSpatialRecord(const std::string& model, const std::string& macAddr,
                             const std::string& imgUrl, bool unsupported);
    void EnableDoneButtonIfInactive();
    void DisableExampleMarkerImage();
    void handleDoneSpatialRecording();
    void toggleDoneButtonReady(bool status);

    // Removes the transition canvas (each device list).
    void clearTransitionUI();
    engine::Routine delayResetARTracking(float delayValue);

    void loadInspectionUI(FlowState flowState);
    void recieveInspectUIComps(const DynamicalInspectUIComps& uiComps);
    void updateCntDeviceInfo(const std::string& name, const std::string& ip);
    void updateInspectionUIFlow(FlowState state);
    void toggleChangeDeviceButton(bool status);
    void toggleSearchMode(bool status);
    void onSearchFilterInputChanged(const std::string& filterStr);
    void clearSearchResult();
    void renderSearchResult(const std::vector<SearchResult>& searchResults);

    // Ends the AR module: quits the application, without any message to the host.
    void SuspendAR();

  private:
    engine::Routine appendSpatialRecordRoutine(std::string model, std::string macAddr,
                                               std::string imgUrl, bool unsupported);
    // Button handlers.
    void deleteSpatialRecord();
    void previousDevice();
    void nextDevice();
    void openSettings();
    void openSearch();
    void closeSearch();
    void closeRippleBanner();
    void closeModals();
    void openModal(const char* name);

    static void showCaliProgress(float progress);
    static void startFinishCaliUI();
    // Leaves the rack devices manager's events (subscribed in Awake, in RackDevicesManager::HUD
    // order).
    void leaveRackDevicesEvents();

    engine::Ref<engine::Graphic> _tintBoxRenderer;
    engine::Ref<engine::Component> _rippleEffectUIController;
    bool listeningToState_ = false;
    std::array<engine::EventToken, 7> rackDevicesTokens_{};
};

}  // namespace Halvorn::VazizuvIR
