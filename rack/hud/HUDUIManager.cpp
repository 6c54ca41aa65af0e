/*
 * Turns app state changes into the HUD the user sees. A change of state destroys the calibration
 * or set-up canvas that no longer applies, instantiates the phone or tablet variant of the next
 * one and takes over the bundle of components its layout manager hands out. Events from the
 * calibration, rack device and database code then update those components, while button clicks go
 * back out to the managers. The component references may be empty, because a canvas can go or a
 * variant can lack a part, so handlers look them up again on each call. Rows for scanned devices
 * and search results are instantiated into lists that belong to the current canvas.
 */
#include "rack/hud/HUDUIManager.hpp"

// The HUD manager. Sections (search for "// ---- "):
//   Helpers                  handler wiring, the ripple and device-change shortcuts
//   Lifecycle and events     Awake (the calibration and rack devices events), Start, OnDestroy
//   App state                the state changes, fetching, deleting the record, the tint box
//   Calibration              the calibration canvas and its progress
//   Set-up                   the set-up canvas, scanned devices, the done button, transitions
//   Inspection               the inspection canvas, device switching, modals
//   Search                   the search mode, filter input and results
//   Leaving AR               SuspendAR

#include "common/DeviceInfo.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/PortData.hpp"
#include "rack/hud/Cali_LayoutAdjustManagerBase.hpp"
#include "rack/hud/CalibrationBar.hpp"
#include "rack/hud/FadeFoundBorder.hpp"
#include "rack/hud/HUDListRows.hpp"
#include "rack/hud/InspectModals.hpp"
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"
#include "rack/hud/IntroMessageManager.hpp"
#include "rack/hud/RippleBanner.hpp"
#include "rack/hud/Setup_LayoutAdjustManagerBase.hpp"
#include "rack/hud/TintBox.hpp"
#include "rack/hud/TransitionUIManager.hpp"
#include "rack/hud/VideoManager.hpp"
#include "rack/overlay/DeviceButton.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

namespace Halvorn::VazizuvIR {

namespace {

using AppState = AppManagerBase::AppState;

// ---- Helpers ----

// Adds a member handler once: a handler already on the event is not added again, so that
// re-entering a state or receiving a bundle again never runs an action twice per click.
template <typename T, typename... Args>
void subscribeOnce(engine::Event<Args...>& event, T* target, void (T::*method)(Args...)) {
    event.Unsubscribe(target, method);
    event.Subscribe(target, method);
}

// A null button is skipped, so callers can pass bundle fields unchecked when a canvas variant has
// no such button.
void wireButton(engine::Button* button, HUDUIManager* hud, void (HUDUIManager::*method)()) {
    if (button) subscribeOnce(button->onClick, hud, method);
}

void cancelRipple() {
    if (RackDevicesManager* devices = RackDevicesManager::Instance()) devices->cancelRippleClient();
}

// The direction goes through unchanged: -1 comes from previousDevice, 1 from nextDevice.
void changeDevice(int32_t dir) {
    if (RackDevicesManager* devices = RackDevicesManager::Instance())
        devices->handleChangeDeviceUIInput(dir);
}

IntroMessageManager* intro() {
    return IntroMessageManager::Instance();
}

// The first text label of a row without its own filling component.
void setFirstLabel(engine::GameObject& row, const std::string& text) {
    if (auto* label = row.GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

// The reference is cleared here and not left to the destruction, so a load that follows in the
// same call finds it empty and builds a new canvas. An empty reference is accepted, which lets the
// states clear canvases that were never loaded.
void destroyCanvas(engine::Ref<engine::GameObject>& canvas) {
    if (engine::GameObject* live = canvas.get()) engine::Object::Destroy(live);
    canvas = nullptr;
}

}  // namespace

// ---- Lifecycle and events ----

RippleBanner* HUDUIManager::RippleEffectUIController() {
    // The controller is stored as a plain component and cast back here. The result is null without
    // a manager, before an inspection bundle has arrived or when the component is of another type,
    // so callers must check it.
    HUDUIManager* hud = Instance();
    return hud ? dynamic_cast<RippleBanner*>(hud->_rippleEffectUIController.get()) : nullptr;
}

// The lookup through the scene runs only while nothing is cached. If no box is found, the next
// call searches again, so a box that appears later is still picked up.
engine::Graphic* HUDUIManager::TintBoxRenderer() {
    if (!_tintBoxRenderer) {
        if (auto* box = engine::GameObject::FindObjectOfType<TintBox>(true))
            _tintBoxRenderer = box->GetComponent<engine::Graphic>();
    }
    return _tintBoxRenderer.get();
}

// Null until an inspection bundle with a modal manager has been received; every user of the result
// has to allow for that.
InspectModals* HUDUIManager::InspectModelManager() const {
    return dynamic_cast<InspectModals*>(inspectModelManager.get());
}

// Subscribes the HUD to the calibration, database and rack device events. The state subscription
// is made separately in Start, and OnDestroy has to undo both.
void HUDUIManager::Awake() {
    Singleton::Awake();
    // Only the registered instance may subscribe. The lambdas below act on Instance(), so a second
    // set of subscriptions would run each action twice on the same manager, for example adding two
    // rows per scanned device.
    if (Instance() != this) return;
    CalibrationManager::updateCaliUIProgress.Subscribe(&HUDUIManager::showCaliProgress);
    CalibrationManager::finishCaliUIWaitForVideo.Subscribe(&HUDUIManager::startFinishCaliUI);
    LocalDB::deviceListArriving.Subscribe(this, &HUDUIManager::clearTransitionUI);
    using Hooks = RackDevicesManager::HUD;
    // The rack device handlers are lambdas, which cannot be named again later, so the token is the
    // only way to take one off. The slot numbers 0 to 6 must match those in
    // leaveRackDevicesEvents.
    rackDevicesTokens_[0] = (Hooks::appendSpatialRecord.Subscribe(
        [](const std::optional<std::string>& model, const std::optional<std::string>& mac,
           const std::optional<std::string>& img, bool unsupported) {
            // Values the event leaves out become empty strings, so the row code deals with plain
            // strings only.
            if (HUDUIManager* hud = Instance())
                hud->appendSpatialRecord(model.value_or(""), mac.value_or(""), img.value_or(""),
                                         unsupported);
        }));
    rackDevicesTokens_[1] = (Hooks::toggleDoneButtonReady.Subscribe([](bool ready) {
        if (HUDUIManager* hud = Instance()) hud->toggleDoneButtonReady(ready);
    }));
    rackDevicesTokens_[2] = (Hooks::updateCntDeviceInfo.Subscribe(
        [](const std::optional<std::string>& name, const std::optional<std::string>& ip) {
            if (HUDUIManager* hud = Instance())
                hud->updateCntDeviceInfo(name.value_or(""), ip.value_or(""));
        }));
    rackDevicesTokens_[3] = (Hooks::toggleChangeDeviceButton.Subscribe([](bool enabled) {
        if (HUDUIManager* hud = Instance()) hud->toggleChangeDeviceButton(enabled);
    }));
    rackDevicesTokens_[4] = (Hooks::showInspectUI.Subscribe([] {
        if (HUDUIManager* hud = Instance()) hud->updateInspectionUIFlow(FlowState::InspectUI);
    }));
    rackDevicesTokens_[5] = (Hooks::hideSearchResultPanel.Subscribe([] {
        if (HUDUIManager* hud = Instance())
            if (InspectModals* modals = hud->InspectModelManager())
                modals->toggleFilterResultPanel(false);
    }));
    rackDevicesTokens_[6] =
        (Hooks::enableRippleBanner.Subscribe([](bool enable, const std::string& clientName) {
            if (RippleBanner* banner = RippleEffectUIController()) {
                banner->Enable(enable);
                // The name matters only when the banner is switched on; switching it off leaves
                // the last text in place.
                if (enable) banner->SetDeviceText(clientName);
            }
        }));
}

// Hands each token back to the event that issued it in Awake. A new subscription needs its own
// slot here as well, otherwise its handler stays on the event after the manager has gone.
void HUDUIManager::leaveRackDevicesEvents() {
    using Hooks = RackDevicesManager::HUD;
    Hooks::appendSpatialRecord.Unsubscribe(rackDevicesTokens_[0]);
    Hooks::toggleDoneButtonReady.Unsubscribe(rackDevicesTokens_[1]);
    Hooks::updateCntDeviceInfo.Unsubscribe(rackDevicesTokens_[2]);
    Hooks::toggleChangeDeviceButton.Unsubscribe(rackDevicesTokens_[3]);
    Hooks::showInspectUI.Unsubscribe(rackDevicesTokens_[4]);
    Hooks::hideSearchResultPanel.Unsubscribe(rackDevicesTokens_[5]);
    Hooks::enableRippleBanner.Unsubscribe(rackDevicesTokens_[6]);
}

// The flag records that the subscription really took place, so OnDestroy does not try to undo one
// that was never made because no app manager existed.
void HUDUIManager::Start() {
    if (AppManagerBase* app = AppManagerBase::Instance()) {
        app->OnAppStateChanged.Subscribe(this, &HUDUIManager::OnAppStateChanged);
        listeningToState_ = true;
    }
}

void HUDUIManager::OnDestroy() {
    if (listeningToState_) {
        // The app manager may have gone first; the flag is cleared in either case.
        if (AppManagerBase* app = AppManagerBase::Instance())
            app->OnAppStateChanged.Unsubscribe(this, &HUDUIManager::OnAppStateChanged);
        listeningToState_ = false;
    }
    // Mirrors the check in Awake. The calibration handlers are static and thus the same for every
    // instance, so a duplicate that skipped this check would take off the handlers of the live
    // manager, and its own tokens were never filled.
    if (Instance() == this) {
        CalibrationManager::updateCaliUIProgress.Unsubscribe(&HUDUIManager::showCaliProgress);
        CalibrationManager::finishCaliUIWaitForVideo.Unsubscribe(&HUDUIManager::startFinishCaliUI);
        LocalDB::deviceListArriving.Unsubscribe(this, &HUDUIManager::clearTransitionUI);
        leaveRackDevicesEvents();
    }
    Singleton::OnDestroy();
}

// Static, so the event holds no pointer to a manager: the current instance is looked up on each
// call, and progress that arrives without one is dropped.
void HUDUIManager::showCaliProgress(float progress) {
    if (HUDUIManager* hud = Instance()) hud->updateCaliUIProgress(progress);
}

// The routine is started on the manager and not on the calibration canvas, so it can outlast that
// canvas and has to check for this itself.
void HUDUIManager::startFinishCaliUI() {
    if (HUDUIManager* hud = Instance()) hud->StartRoutine(hud->finishCaliUIWaitForVideo());
}

// ---- App state ----

void HUDUIManager::OnAppStateChanged(AppState /*oldState*/, AppState newState) {
    // In each case the canvases of other stages are cleared before the new one is loaded. No case
    // clears the inspection canvas: it is built once and reused when Experience is entered again.
    switch (newState) {
        case AppState::None:
            clearCalibrationUI();
            clearSetupFlowUI();
            setBgTintBoxStatus(false);
            break;
        case AppState::FetchingDeviceList:
            clearCalibrationUI();
            clearSetupFlowUI();
            InitFetching();
            setBgTintBoxStatus(true);
            break;
        case AppState::Calibration_CountFeaturePoints:
            clearSetupFlowUI();
            loadCalibrationUI();
            // Must follow loadCalibrationUI, which switches the tint off at its start; in the
            // other order the calibration canvas would show without the dark background.
            setBgTintBoxStatus(true);
            break;
        case AppState::Calibration_ScanPattern_NewRack:
            clearCalibrationUI();
            // The set-up canvas is not cleared first, so one that still exists is kept together
            // with the device rows already in its list.
            loadSetupFlowUI();
            setBgTintBoxStatus(true);
            break;
        case AppState::Calibration_ScanPatternReturn_ExistingRack:
            clearCalibrationUI();
            // Unlike the new-rack state, this one drops any set-up canvas before loading, so the
            // return scan starts with a new canvas and an empty device list.
            clearSetupFlowUI();
            loadSetupFlowUI();
            setBgTintBoxStatus(false);
            break;
        case AppState::Experience:
            clearCalibrationUI();
            clearSetupFlowUI();
            loadInspectionUI(FlowState::InspectUI);
            setBgTintBoxStatus(false);
            break;
    }
}

// Shows the polling message, which clearTransitionUI takes away once the device list arrives. The
// buttons wired here are the manager's own and not part of a canvas bundle; this state can be
// entered repeatedly, and wireButton keeps one handler per button.
void HUDUIManager::InitFetching() {
    if (TransitionUIManager* transition = TransitionUIManager::Instance())
        transition->updateTransitionMsg(TransitionUIManager::TransitionMessages::PollDeviceList);
    wireButton(exitARActionButton, this, &HUDUIManager::SuspendAR);
    wireButton(exitARTransitionButton, this, &HUDUIManager::SuspendAR);
    wireButton(confirmButton, this, &HUDUIManager::deleteSpatialRecord);
}

void HUDUIManager::deleteSpatialRecord() {
    if (SpatialRecordManager* records = SpatialRecordManager::Instance())
        records->deleteSpatialRecord();
    else
        engine::Debug::LogWarning("No spatial record manager to delete the spatial record");
}

// Switches only the drawing of the box, not its game object, and does nothing when the scene has
// no tint box.
void HUDUIManager::setBgTintBoxStatus(bool status) {
    if (engine::Graphic* renderer = TintBoxRenderer()) renderer->SetEnabled(status);
}

// ---- Calibration ----

void HUDUIManager::loadCalibrationUI() {
    setBgTintBoxStatus(false);
    const DeviceScreenFeature feature = DeviceInfo::getDeviceScreenFeature();
    const engine::Template& preset =
        feature.tablet ? calibrationUITemplate.iPad : calibrationUITemplate.iPhone;
    // Rebuilt on every load, even when a canvas is still up, so fill amounts and hidden parts from
    // an earlier calibration cannot carry over.
    destroyCanvas(calibrationUI);
    if (!preset.valid()) {
        engine::Debug::LogError("No calibration canvas template for this device");
        return;
    }
    calibrationUI = engine::Instantiate(preset);
    if (auto* layout = calibrationUI->GetComponent<Cali_LayoutAdjustManagerBase>())
        receiveCaliUIComps(layout->emitUIComps(feature));
}

void HUDUIManager::clearCalibrationUI() {
    destroyCanvas(calibrationUI);
}

// Replaces all calibration references at once. Which of them are filled depends on the canvas
// variant, and updateCaliUIProgress picks its way of showing progress from that.
void HUDUIManager::receiveCaliUIComps(const DynamicalCaliUIComps& uiComps) {
    windowOutlineDashed = uiComps.windowOutlineDashed;
    windowOutlineFilled = uiComps.windowOutlineFilled;
    caliCirclesDashed.assign(uiComps.caliCirclesDashed.begin(), uiComps.caliCirclesDashed.end());
    caliCirclesFilled.assign(uiComps.caliCirclesFilled.begin(), uiComps.caliCirclesFilled.end());
    calibrationBar = uiComps.calibrationBar;
    videoManager = uiComps.videoManager;
    calibrationCompletedSign = uiComps.calibrationCompletedSign;
    caliTitleText = uiComps.caliTitle;
    caliDescription = uiComps.caliDescription;
    caliStateText = uiComps.caliState;
    if (IntroMessageManager* messages = intro()) messages->resetCaliStepAndState();
    wireButton(uiComps.cancelButton, this, &HUDUIManager::SuspendAR);
}

// A calibration bar, when the canvas has one, takes the raw value and ends the update there.
// Otherwise the window outline and the circles show the same fraction.
void HUDUIManager::updateCaliUIProgress(float progress) {
    if (CalibrationBar* bar = calibrationBar.get()) {
        bar->SplitBarItemsValues(progress);
        return;
    }
    engine::Image* dashedOutline = windowOutlineDashed.get();
    engine::Image* filledOutline = windowOutlineFilled.get();
    // Negative progress is ignored on this path, and a canvas without both outlines or without
    // dashed circles shows no progress at all.
    if (progress < 0.0f || !dashedOutline || !filledOutline || caliCirclesDashed.empty()) return;
    // Full alpha is only the starting value: the first live circle in the loop lowers it to 0.75.
    // With progress 0.4 and three live circles, the filled outline and each filled circle end at
    // 0.4, and all dashed images at alpha 0.75.
    dashedOutline->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    filledOutline->SetFillAmount(progress);
    for (size_t i = 0; i < caliCirclesDashed.size(); ++i) {
        if (engine::Image* dashed = caliCirclesDashed[i].get()) {
            dashed->color = engine::Color(1.0f, 1.0f, 1.0f, 0.75f);
            dashedOutline->color = engine::Color(1.0f, 1.0f, 1.0f, 0.75f);
        }
        // Dashed and filled circles are paired by index, and the filled list may be shorter. With
        // three dashed and two filled circles, the third gets its colour but no fill.
        if (i < caliCirclesFilled.size())
            if (engine::Image* filled = caliCirclesFilled[i].get()) filled->SetFillAmount(progress);
    }
}

// Plays the checkmark and holds back finishCaliUI until the video has ended. Several frames can
// pass in between, in which the canvas may be destroyed or replaced.
engine::Routine HUDUIManager::finishCaliUIWaitForVideo() {
    VideoManager* video = videoManager.get();
    if (!video) co_return;
    video->PlayCheckmarkCompleted();
    if (IntroMessageManager* messages = intro())
        messages->updateCaliStep(IntroMessageManager::CalibrationMessages::Complete);
    // A canvas that goes before the video ends takes its video along: nothing is left to finish.
    co_await engine::WaitUntil([this, video] {
        // The pointer taken before the wait is only compared from here on, not dereferenced, as
        // its object may be gone. The ended flag is read through the current reference, and only
        // if that is still the same video.
        VideoManager* live = videoManager.get();
        return live != video || live->videoCheckMarkEnded;
    });
    // The wait also ends when the video was destroyed or replaced. Stopping here keeps an old run
    // from marking a newer calibration canvas as completed.
    if (videoManager.get() != video) co_return;
    finishCaliUI();
}

// The canvas stays on screen with its back button and description hidden; a later state change
// clears or rebuilds it.
void HUDUIManager::finishCaliUI() {
    engine::Debug::Log("---- Calibration completed ----");
    if (engine::GameObject* canvas = calibrationUI.get()) {
        if (auto* layout = canvas->GetComponent<Cali_LayoutAdjustManagerBase>()) {
            layout->HideBackButton();
            layout->HideDescription();
        }
    }
    if (IntroMessageManager* messages = intro())
        messages->updateCaliStep(IntroMessageManager::CalibrationMessages::Complete);
}

// ---- Set-up ----

void HUDUIManager::loadSetupFlowUI() {
    engine::Debug::Log("loadSetupFlowUI");
    const DeviceScreenFeature feature = DeviceInfo::getDeviceScreenFeature();
    // Chosen before the canvas is checked or built, because appendSpatialRecordRoutine waits for
    // this value before it adds rows.
    selectedAppUITemplateSet = feature.tablet ? appUITemplateSets.iPad : appUITemplateSets.iPhone;
    if (!setupFlowUI) {
        if (!selectedAppUITemplateSet->AppCanvasPreset.valid()) {
            engine::Debug::LogError("No set-up canvas template for this device");
            return;
        }
        setupFlowUI = engine::Instantiate(selectedAppUITemplateSet->AppCanvasPreset);
    }
    // Runs for a reused canvas too, so loading again hides the done button and resets the tracking
    // messages even though the rows stay.
    if (auto* layout = setupFlowUI->GetComponent<Setup_LayoutAdjustManagerBase>())
        receiveSetupFlowUIComps(layout->emitUIComps(feature));
}

void HUDUIManager::clearSetupFlowUI() {
    destroyCanvas(setupFlowUI);
}

void HUDUIManager::receiveSetupFlowUIComps(const DynamicalAppUIComps& uiComps) {
    detectedScrollRect = uiComps.detectedScrollRect;
    spatialRecordList = uiComps.spatialRecordList;
    introTitleText = uiComps.introTitle;
    introDescriptionText = uiComps.introDescription;
    trackingStateText = uiComps.trackingState;
    doneButton = uiComps.doneButton;
    imageDetectedBorder = uiComps.imageDetectedBorder;
    imageMarkerExample = uiComps.imageMarkerExample;
    // Hidden until the first device has been scanned. EnableDoneButtonIfInactive takes the
    // inactive state as its sign to show and wire the button.
    if (engine::Button* done = doneButton.get()) done->gameObject().SetActive(false);
    if (IntroMessageManager* messages = intro()) messages->resetTrackingStepAndState();
    wireButton(uiComps.cancelButton, this, &HUDUIManager::SuspendAR);
}

void HUDUIManager::appendSpatialRecord(const std::string& model, const std::string& macAddr,
                                       const std::string& imgUrl, bool unsupported) {
    StartRoutine(appendSpatialRecordRoutine(model, macAddr, imgUrl, unsupported));
}

// The strings are taken by value because the routine can be suspended beyond the call that started
// it; references to the caller's strings could dangle by the time the row is filled.
engine::Routine HUDUIManager::appendSpatialRecordRoutine(std::string model, std::string macAddr,
                                                         std::string imgUrl, bool unsupported) {
    // A record that arrives before the set-up canvas was loaded waits here. Once a template set
    // has been chosen, later records pass straight through.
    co_await engine::WaitUntil([this] { return selectedAppUITemplateSet.has_value(); });
    if (engine::Image* border = imageDetectedBorder.get())
        if (auto* fade = border->GetComponentInParent<FadeFoundBorder>())
            fade->FadeFoundImageBorder();
    // Read after the wait on purpose: loadSetupFlowUI picks the template set and binds the list in
    // the same call, so before that the reference would be empty or belong to an earlier canvas.
    engine::Transform* list = spatialRecordList.get();
    if (list && selectedAppUITemplateSet->spatialRecordTemplate.valid()) {
        engine::GameObject* entry =
            engine::Instantiate(selectedAppUITemplateSet->spatialRecordTemplate, list);
        // Zero is the lower end of the scroll range, which brings the newly appended last row into
        // view.
        if (engine::ScrollRect* scroll = detectedScrollRect.get())
            scroll->SetVerticalNormalizedPosition(0.0f);
        if (auto* row = entry->GetComponent<HUDListRows::ScannedDeviceRow>())
            row->updateRecordUI(model, macAddr, imgUrl, unsupported);
        else
            setFirstLabel(*entry, model);
    }
    // From here on the steps run whether or not a row could be added: a captured device unlocks
    // the done button and moves the guidance on, even on a canvas without a list.
    EnableDoneButtonIfInactive();
    DisableExampleMarkerImage();
    if (IntroMessageManager* messages = intro()) {
        messages->updateSetupFlowStep(IntroMessageManager::SetupFlowMessages::KeepScan);
        messages->updateTrackingState(IntroMessageManager::TrackingStateMessage::Captured);
    }
}

void HUDUIManager::EnableDoneButtonIfInactive() {
    engine::Button* done = doneButton.get();
    // An active button has been shown and wired already, so the second and later records change
    // nothing here.
    if (!done || done->gameObject().activeSelf()) return;
    done->gameObject().SetActive(true);
    subscribeOnce(done->onClick, this, &HUDUIManager::handleDoneSpatialRecording);
}

void HUDUIManager::DisableExampleMarkerImage() {
    engine::Image* example = imageMarkerExample.get();
    // Only the first record gets past this check; afterwards the example is inactive and the hint
    // keeps its raised position.
    if (!example || !example->gameObject().activeSelf()) return;
    example->gameObject().SetActive(false);
    engine::Text* hint = trackingStateText.get();
    if (!hint) return;
    // The search starts at the hint's own transform and climbs until it meets a rect transform.
    // Only that one is moved, and its horizontal offset is set to zero as well.
    for (engine::Transform* t = &hint->transform(); t; t = t->parent()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) {
            rect->SetAnchoredPosition(engine::Vector2(0.0f, TrackingStateRaisedY));
            break;
        }
    }
}

void HUDUIManager::handleDoneSpatialRecording() {
    // Raised before the upload is tried, so listeners hear of the press even when finishing the
    // record fails.
    OnDoneButtonPressed.Raise();
    SpatialRecordManager* records = SpatialRecordManager::Instance();
    // A missing record manager and a record that could not be finished both take the failure path
    // below, where no transition message appears and the set-up canvas stays up.
    if (records && records->finishingRecord()) {
        if (TransitionUIManager* transition = TransitionUIManager::Instance())
            transition->updateTransitionMsg(
                TransitionUIManager::TransitionMessages::UploadSpatialRecord);
        return;
    }
    toggleDoneButtonReady(false);
    engine::Debug::LogError("Spatial Record Upload failed with the error above.");
}

void HUDUIManager::toggleDoneButtonReady(bool status) {
    engine::Debug::Log(std::string("Done button is ") + (status ? "active" : "inactive"));
}

// Runs when the database announces the device list, which ends the message put up by InitFetching
// or after the upload.
void HUDUIManager::clearTransitionUI() {
    engine::Debug::Log("Clearing transition canvas");
    if (TransitionUIManager* transition = TransitionUIManager::Instance()) transition->hideCanvas();
}

// The delay is in seconds and runs as a routine, so the caller carries on at once.
engine::Routine HUDUIManager::delayResetARTracking(float delayValue) {
    co_await engine::WaitForSeconds(delayValue);
    AppManagerBase::ResetARScene();
}

// ---- Inspection ----

void HUDUIManager::loadInspectionUI(FlowState flowState) {
    setBgTintBoxStatus(false);
    const DeviceScreenFeature feature = DeviceInfo::getDeviceScreenFeature();
    selectedInspectionUITemplate =
        feature.tablet ? inspectionUITemplates.iPad : inspectionUITemplates.iPhone;
    // Built on first use only; later entries keep the canvas and just reload the flow and the
    // component bundle.
    if (!inspectionUI) {
        if (!selectedInspectionUITemplate->inspectCanvasPreset.valid()) {
            engine::Debug::LogError("No inspection canvas template for this device");
            return;
        }
        inspectionUI = engine::Instantiate(selectedInspectionUITemplate->inspectCanvasPreset);
    }
    if (auto* layout = inspectionUI->GetComponent<Inspect_LayoutAdjustManager>()) {
        // The flow is loaded before the bundle is read, so the references taken over are those
        // that stand once the requested view is in place.
        layout->LoadFlow(flowState);
        recieveInspectUIComps(layout->uiComps);
    }
}

// Called on every entry to Experience, often with the same bundle, which is why all handlers go
// through subscribeOnce or wireButton: a plain subscription would make one click on the down
// button skip two devices on the second visit.
void HUDUIManager::recieveInspectUIComps(const DynamicalInspectUIComps& uiComps) {
    engine::Debug::Log("recieveInspectUIComps");
    deviceUpButton = uiComps.changeDeviceBtnUp;
    deviceDownButton = uiComps.changeDeviceBtnDown;
    // Kept as a general component reference; RippleEffectUIController casts it back on use. The
    // modal manager below is treated in the same way.
    _rippleEffectUIController = dynamic_cast<engine::Component*>(uiComps.rippleEffectUIController);
    deviceInfo = uiComps.deviceInfo;
    deviceInfoName = uiComps.deviceInfoName;
    deviceInfoIP = uiComps.deviceInfoIP;
    searchFilterInput = uiComps.searchFilterInput;
    searchResultTrans = uiComps.searchResultTrans;
    inspectModelManager = dynamic_cast<engine::Component*>(uiComps.inspectModelManager);

    wireButton(uiComps.quitARButton, this, &HUDUIManager::SuspendAR);
    // wireButton covers a null button, but the device button that supplies it must be checked
    // before InteractionButton is called on it. The ripple controller below needs the same check.
    if (uiComps.changeDeviceBtnUp)
        wireButton(uiComps.changeDeviceBtnUp->InteractionButton(), this,
                   &HUDUIManager::previousDevice);
    if (uiComps.changeDeviceBtnDown)
        wireButton(uiComps.changeDeviceBtnDown->InteractionButton(), this,
                   &HUDUIManager::nextDevice);
    wireButton(uiComps.settingsButton, this, &HUDUIManager::openSettings);
    if (uiComps.searchFilterInput)
        subscribeOnce(uiComps.searchFilterInput->onValueChanged, this,
                      &HUDUIManager::onSearchFilterInputChanged);
    wireButton(uiComps.searchOpenBtn, this, &HUDUIManager::openSearch);
    wireButton(uiComps.searchCloseBtn, this, &HUDUIManager::closeSearch);
    if (uiComps.rippleEffectUIController)
        wireButton(uiComps.rippleEffectUIController->CloseRippleEffectButton(), this,
                   &HUDUIManager::closeRippleBanner);
    wireButton(uiComps.settingsCloseBtn, this, &HUDUIManager::closeModals);
}

void HUDUIManager::previousDevice() {
    changeDevice(-1);
}

void HUDUIManager::nextDevice() {
    changeDevice(1);
}

void HUDUIManager::openModal(const char* name) {
    if (InspectModals* modals = InspectModelManager()) modals->setActiveModal(std::string(name));
}

// The ripple is cancelled first, then the flow switches to the modal layer before a modal is
// activated in it. The options are switched on last, once the settings modal is the active one.
void HUDUIManager::openSettings() {
    cancelRipple();
    updateInspectionUIFlow(FlowState::Modals);
    openModal(InspectModals::SettingsModal);
    if (InspectModals* modals = InspectModelManager()) modals->toggleOptions(true);
}

void HUDUIManager::openSearch() {
    toggleSearchMode(true);
}

void HUDUIManager::closeSearch() {
    cancelRipple();
    toggleSearchMode(false);
}

// Hides the banner directly as well as cancelling the ripple, so closing it does not depend on the
// devices manager answering with an event.
void HUDUIManager::closeRippleBanner() {
    cancelRipple();
    if (RippleBanner* banner = RippleEffectUIController()) banner->Enable(false);
}

// The empty optional stands for no active modal, so whichever one is open gets closed.
void HUDUIManager::closeModals() {
    if (InspectModals* modals = InspectModelManager()) modals->setActiveModal(std::nullopt);
}

void HUDUIManager::updateCntDeviceInfo(const std::string& name, const std::string& ip) {
    if (engine::Text* label = deviceInfoName.get()) label->SetText(name);
    if (engine::Text* label = deviceInfoIP.get()) label->SetText(ip);
}

// Switches the view on an existing canvas and does not create one. Requests that come before
// loadInspectionUI are logged and dropped, not remembered.
void HUDUIManager::updateInspectionUIFlow(FlowState state) {
    engine::GameObject* canvas = inspectionUI.get();
    if (!canvas) {
        engine::Debug::Log("Need to loadInspection UI first");
        return;
    }
    if (auto* layout = canvas->GetComponent<Inspect_LayoutAdjustManager>()) layout->LoadFlow(state);
}

void HUDUIManager::toggleChangeDeviceButton(bool status) {
    for (DeviceButton* button : {deviceUpButton.get(), deviceDownButton.get()})
        if (button) button->Enable(status);
}

// ---- Search ----

void HUDUIManager::toggleSearchMode(bool status) {
    InspectModals* modals = InspectModelManager();
    if (modals) modals->toggleFilterResultPanel(status);
    if (status) {
        engine::InputField* field = searchFilterInput.get();
        // Cleared without raising the change event, as the search is run explicitly at the end of
        // this branch; otherwise a field with leftover text would start it twice.
        if (field) field->SetTextWithoutNotify(std::string());
        updateInspectionUIFlow(FlowState::Modals);
        openModal(InspectModals::FilterModal);
        // The field lies in the modal just opened: it can take the focus only now.
        if (field) field->ActivateInputField();
        clearSearchResult();
        // Typing would trigger this handler, but a freshly opened search has had no input yet, so
        // it is called with an empty filter to fill the list.
        onSearchFilterInputChanged(std::string());
    } else {
        clearSearchResult();
        closeModals();
    }
}

// Rebuilds the whole list on each change of the text. The old rows go before the query result is
// shown, and a missing database counts as no result.
void HUDUIManager::onSearchFilterInputChanged(const std::string& filterStr) {
    cancelRipple();
    if (InspectModals* modals = InspectModelManager()) modals->toggleFilterResultPanel(true);
    clearSearchResult();
    std::vector<SearchResult> results;
    if (LocalDB* db = LocalDB::Instance()) results = db->getSearchResult(filterStr);
    if (results.empty()) {
        engine::Transform* parent = searchResultTrans.get();
        // The no-result row goes into the same list as the real rows, so the next
        // clearSearchResult removes it without special treatment.
        if (parent && selectedInspectionUITemplate &&
            selectedInspectionUITemplate->noResultTemplate.valid())
            engine::Instantiate(selectedInspectionUITemplate->noResultTemplate, parent);
        return;
    }
    renderSearchResult(results);
}

void HUDUIManager::clearSearchResult() {
    engine::Transform* parent = searchResultTrans.get();
    if (!parent) return;
    // Taken out of the list at once, so that rows added in the same frame are the only ones left.
    while (parent->childCount() > 0) {
        engine::Transform* row = parent->GetChild(parent->childCount() - 1);
        // Detaching is what lowers the child count and lets the loop end; a destruction that takes
        // effect later in the frame would leave the same row to be found again and again.
        row->SetParent(nullptr, false);
        engine::Object::Destroy(&row->gameObject());
    }
}

// Titles and port rows are siblings in one flat list, so their order alone shows what belongs
// together. Two devices with three and no occupied ports give four or more rows in sequence: a
// title, its three ports, then the second title.
void HUDUIManager::renderSearchResult(const std::vector<SearchResult>& searchResults) {
    engine::Transform* parent = searchResultTrans.get();
    if (!parent || !selectedInspectionUITemplate) return;
    const InspectUITemplateSet& rows = *selectedInspectionUITemplate;
    for (const SearchResult& result : searchResults) {
        const std::string deviceName = result.name.value_or(std::string());
        const std::string deviceMac = result.mac.value_or(std::string());
        if (rows.deviceTitleTemplate.valid()) {
            engine::GameObject* title = engine::Instantiate(rows.deviceTitleTemplate, parent);
            if (auto* row = title->GetComponent<HUDListRows::DeviceTitleRow>())
                row->setDeviceTitle(deviceName);
            else
                setFirstLabel(*title, deviceName);
        }
        // Without a row template the ports are left out, but the titles of the remaining devices
        // are still listed.
        if (!rows.clientResultTemplate.valid()) continue;
        for (const std::shared_ptr<const PortData>& port : result.ports) {
            if (!port) continue;
            std::string portMac, name, image;
            // The first match wins in the order device, client, ISP: a port that carries both a
            // device and a client is listed as the device.
            if (port->device) {
                portMac = port->device->mac.value_or("");
                name = port->device->name.value_or("");
                image = port->device->img.value_or("");
            } else if (port->client) {
                portMac = port->client->mac.value_or("");
                name = port->client->name.value_or("");
                image = port->client->img.value_or("");
            } else if (port->isp) {
                // An ISP entry supplies only a name and an icon, so the port MAC stays empty for
                // this row.
                name = port->isp->name.value_or("");
                image = port->isp->icon.value_or("");
            } else {
                // Nothing hangs on the port: no name, picture or MAC to show.
                continue;
            }
            engine::GameObject* entry = engine::Instantiate(rows.clientResultTemplate, parent);
            // The row gets two addresses: that of the device found by the search and that of
            // whatever hangs on its port, together with the port index. A row without this
            // component shows the name only.
            if (auto* row = entry->GetComponent<HUDListRows::ClientResultRow>())
                row->setClientData(deviceMac, portMac, name, image, port->port_idx);
            else
                setFirstLabel(*entry, name);
        }
    }
}

// ---- Leaving AR ----

void HUDUIManager::SuspendAR() {
    engine::Debug::Log("---- Request suspend AR mode! ----");
    engine::Application::Quit();
}

}  // namespace Halvorn::VazizuvIR
