// The HUD over explicit frames: the canvases and the tint box per app state, the phone and tablet
// variants, the exit buttons, the calibration progress, the list of scanned devices and the done
// button, the search rows.
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/SystemInfo.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/hud/Cali_LayoutAdjustManager.hpp"
#include "rack/hud/Cali_LayoutAdjustManager_iPad.hpp"
#include "rack/hud/CalibrationBar.hpp"
#include "rack/hud/CalibrationBarItem.hpp"
#include "rack/hud/HUDScreenTemplates.hpp"
#include "rack/hud/HUDUIManager.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"
#include "rack/hud/IntroMessageManager.hpp"
#include "rack/hud/Setup_LayoutAdjustManager.hpp"
#include "rack/hud/Setup_LayoutAdjustManager_iPad.hpp"
#include "rack/hud/TransitionUIManager.hpp"
#include "rack/overlay/DeviceButton.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <optional>
#include <string>

namespace {

using namespace Halvorn::VazizuvIR;
using AppState = AppManager::AppState;

constexpr const char* Phone = "iPhone8,1";  // no notch
// Selects the tablet canvases, which differ from the phone's in their layout classes and in how
// they show calibration progress.
constexpr const char* Tablet = "iPad13,4";

// A HUD with its templates, the transition canvas (its buttons wired like the scene does), the
// guidance messages writing into the HUD's labels, the tint box, and an app manager that only
// holds the state (disabled, so its start-up never runs).
struct HUDTest : ::testing::Test {
    // A method rather than the constructor, because the test has to name the device model first.
    // Every test calls it once before touching the HUD, whose pointers are null until then.
    void SetUpHUD(const char* model) {
        AppManager::ResetSharedState();
        // Set before anything is instantiated, so the HUD sees the right model from its first
        // moment.
        Halvorn::engine::SystemInfo::SetDeviceModel(model);
        Halvorn::engine::GameObject::Create("App")->AddComponent<AppManager>()->SetEnabled(false);
        // Created before the HUD because the HUD's two exit buttons are looked up inside it
        // further down.
        transitionUI = Halvorn::engine::Instantiate(HUDWidgetTemplates::TransitionUI());
        Halvorn::engine::Instantiate(HUDScreenTemplates::TintBoxTemplate());
        Halvorn::engine::GameObject* hudObject = Halvorn::engine::GameObject::Create("HUD");
        hud = hudObject->AddComponent<HUDUIManager>();
        // The templates and buttons are assigned after the component is added but before the first
        // frame, so they are in place when the frame below starts the HUD.
        hud->calibrationUITemplate = HUDScreenTemplates::CalibrationTemplates();
        hud->appUITemplateSets = HUDScreenTemplates::AppTemplates();
        hud->inspectionUITemplates = HUDScreenTemplates::InspectTemplates();
        Halvorn::engine::Transform* panel =
            transitionUI->transform().Find(HUDWidgetTemplates::TransitionCanvasName);
        hud->exitARTransitionButton = findButton(*panel, HUDWidgetTemplates::TransitionPanelName);
        hud->exitARActionButton = findButton(*panel, HUDWidgetTemplates::ActionPanelName);
        // The HUD itself is handed over as the provider of the labels, so guidance texts land in
        // whichever canvas it currently shows.
        Halvorn::engine::Instantiate(HUDWidgetTemplates::GuidanceMessages(hud));
        // One frame lets the components start before a test enters its first state.
        player.Step();
    }
    // Clears the static app state so that the next test does not begin in this one's last state.
    ~HUDTest() override { AppManager::ResetSharedState(); }

    // Walks from the canvas to the panel and on to its exit button by template name; each step is
    // used at once, so the names must match the template.
    static Halvorn::engine::Button* findButton(Halvorn::engine::Transform& canvas,
                                               std::string_view panel) {
        return canvas.Find(panel)
            ->Find(HUDWidgetTemplates::ExitButtonName)
            ->gameObject()
            .GetComponent<Halvorn::engine::Button>();
    }
    // Changes the state and then runs one frame, so work the HUD leaves to the next frame is done
    // before the checks. A test that needs to see the moment in between sets the state directly.
    void enter(AppState state) {
        AppManager::SetCurrentAppState(state);
        player.Step();
    }
    bool tinted() { return hud->TintBoxRenderer()->enabled(); }
    Halvorn::engine::GameObject* transitionCanvas() {
        return &transitionUI->transform()
                    .Find(HUDWidgetTemplates::TransitionCanvasName)
                    ->gameObject();
    }
    std::string text(Halvorn::engine::Text* label) { return label ? label->text() : "<none>"; }

    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* transitionUI = nullptr;
    HUDUIManager* hud = nullptr;
};

// Follows one visit with a rack already set up, from fetching the devices to the inspection. The
// order matters, because each step also checks that the canvas of the step before has gone.
TEST_F(HUDTest, AResumedRackPassesEveryScreen) {
    SetUpHUD(Phone);
    enter(AppState::FetchingDeviceList);
    EXPECT_TRUE(tinted());
    EXPECT_TRUE(transitionCanvas()->activeSelf());
    EXPECT_EQ(TransitionUIManager::Instance()->transitionMsgText->text(),
              "Getting devices data from Ferrox Network...");
    {
        Halvorn::engine::LogCapture cap;
        // The state change alone showed the canvas; it is this call that takes it away.
        hud->clearTransitionUI();
        EXPECT_TRUE(cap.contains("Clearing transition canvas"));
        EXPECT_FALSE(transitionCanvas()->activeSelf());
    }

    enter(AppState::Calibration_CountFeaturePoints);
    ASSERT_TRUE(hud->calibrationUI);
    EXPECT_TRUE(tinted());
    EXPECT_EQ(text(hud->caliTitle()), "Let's Calibrate");
    EXPECT_EQ(text(hud->caliState()), "Move your phone to start");

    enter(AppState::Calibration_ScanPatternReturn_ExistingRack);
    // The handle turns false once the canvas is destroyed, and the search by type confirms that no
    // calibration layout is left behind in the scene.
    EXPECT_FALSE(hud->calibrationUI);
    EXPECT_EQ(Halvorn::engine::GameObject::FindObjectOfType<Cali_LayoutAdjustManagerBase>(true),
              nullptr);
    ASSERT_TRUE(hud->setupFlowUI);
    // The tint is off for a returning rack, whereas scanning a new rack keeps it on.
    EXPECT_FALSE(tinted());
    EXPECT_EQ(text(hud->introTitle()), "Welcome Back");
    // A resumed rack has no list to finish, so the done button stays hidden.
    EXPECT_FALSE(hud->doneButton->gameObject().activeSelf());

    enter(AppState::Experience);
    EXPECT_FALSE(hud->setupFlowUI);
    // With the set-up canvas gone the HUD returns null for its labels instead of a pointer into a
    // destroyed object.
    EXPECT_EQ(hud->introTitle(), nullptr);
    ASSERT_TRUE(hud->inspectionUI);
    EXPECT_FALSE(tinted());
    // Kept only to compare identity after the state is entered a second time.
    Halvorn::engine::GameObject* inspection = hud->inspectionUI.get();

    // The inspection canvas stays and is reused.
    enter(AppState::Experience);
    EXPECT_EQ(hud->inspectionUI.get(), inspection);
    // The same pointer alone would not rule out a spare canvas beside it, so the layouts in the
    // scene are counted too.
    EXPECT_EQ(
        Halvorn::engine::GameObject::FindObjectsOfType<Inspect_LayoutAdjustManager>(true).size(),
        1u);
    // Goes through the static hook rather than the HUD's own method, which shows that the HUD has
    // subscribed to it.
    RackDevicesManager::HUD::updateCntDeviceInfo.Raise(std::string("Core Switch"),
                                                       std::string("10.0.0.2"));
    EXPECT_EQ(hud->deviceInfoName->text(), "Core Switch");
    EXPECT_EQ(hud->deviceInfoIP->text(), "10.0.0.2");

    // The change-device buttons are usable exactly while no device is chosen automatically.
    for (bool enabled : {false, true}) {
        // False comes first and true second, so the buttons are seen going off and coming back on.
        RackDevicesManager::HUD::toggleChangeDeviceButton.Raise(enabled);
        for (DeviceButton* button : {hud->deviceUpButton.get(), hud->deviceDownButton.get()}) {
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->InteractionButton()->IsActiveAndInteractable(), enabled);
            // The graphics follow the button, so a button that cannot be used is not drawn either.
            for (Halvorn::engine::Graphic* graphic : button->graphicComponents)
                EXPECT_EQ(graphic->enabled(), enabled);
        }
    }

    enter(AppState::None);
    EXPECT_FALSE(tinted());
    // Leaving for the idle state removes the tint but keeps the inspection canvas, unlike the
    // calibration and set-up canvases, which go when their states end.
    EXPECT_TRUE(hud->inspectionUI);
}

TEST_F(HUDTest, ANewRackListsEveryScannedDeviceAndShowsTheDoneButton) {
    SetUpHUD(Phone);
    // A device scanned before the set-up canvas exists waits for it.
    hud->appendSpatialRecord("SW-24", "aa:00", "", false);
    player.Step();
    // Set directly, without a frame, to catch the canvas as it is before the waiting device is
    // added: it already exists with its opening text, and the done button is still hidden.
    AppManager::SetCurrentAppState(AppState::Calibration_ScanPattern_NewRack);
    ASSERT_TRUE(hud->setupFlowUI);
    EXPECT_TRUE(tinted());
    EXPECT_EQ(text(hud->introTitle()), "Let's Get Started");
    EXPECT_FALSE(hud->doneButton->gameObject().activeSelf());
    // The frame takes the waiting device into the list, and everything that depends on the first
    // scan changes with it: the done button appears, the example marker goes, and the texts move
    // on to the next switch.
    player.Step();
    ASSERT_TRUE(hud->spatialRecordList);
    EXPECT_EQ(hud->spatialRecordList->childCount(), 1);
    EXPECT_TRUE(hud->doneButton->gameObject().activeSelf());
    EXPECT_FALSE(hud->imageMarkerExample->gameObject().activeSelf());
    EXPECT_EQ(text(hud->trackingState()), "Got it!");
    EXPECT_EQ(text(hud->introTitle()), "Keep Scanning");

    // An unsupported one is listed too; the rack devices manager reaches the list through its hook.
    ASSERT_FALSE(RackDevicesManager::HUD::appendSpatialRecord.Empty());
    RackDevicesManager::HUD::appendSpatialRecord.Raise(std::string("XR-9"), std::string("bb:00"),
                                                       std::nullopt, true);
    player.Step();
    // Asserted rather than expected, since the next line reads the row at index 1. New rows go to
    // the end, so that is the one just added.
    ASSERT_EQ(hud->spatialRecordList->childCount(), 2);
    EXPECT_EQ(hud->spatialRecordList->GetChild(1)
                  ->gameObject()
                  .GetComponentInChildren<Halvorn::engine::Text>()
                  ->text(),
              "XR-9 <size=16>(Unsupported)</size>");
    EXPECT_FLOAT_EQ(hud->detectedScrollRect->verticalNormalizedPosition(), 0.0f);
}

TEST_F(HUDTest, TheDoneButtonWithoutDevicesLogsTheFailureAndKeepsTheSetup) {
    SetUpHUD(Phone);
    // The done button needs a record manager to attempt the upload, and the fixture does not
    // provide one; the frame after it lets it start.
    Halvorn::engine::GameObject::Create("Records")->AddComponent<SpatialRecordManager>();
    player.Step();
    enter(AppState::Calibration_ScanPattern_NewRack);
    // The only device is an unsupported one. It is enough to make the done button clickable, but
    // the upload still fails.
    hud->appendSpatialRecord("SW-24", "aa:00", "", true);
    player.Step();
    int pressed = 0;
    // The callback holds a reference to the local counter, so it is unsubscribed before the
    // counter goes out of scope.
    auto token = hud->OnDoneButtonPressed.Subscribe([&pressed] { ++pressed; });
    Halvorn::engine::LogCapture cap;
    ASSERT_TRUE(hud->doneButton->Click());
    player.Step();
    EXPECT_EQ(pressed, 1);
    // Exactly one failure line: one press leads to one upload attempt.
    EXPECT_EQ(cap.count("Spatial Record Upload failed with the error above."), 1);
    EXPECT_TRUE(cap.contains("Done button is inactive"));
    EXPECT_TRUE(hud->setupFlowUI);
    // After the failure the state and the set-up canvas both stay, so the user remains where the
    // scanning can go on.
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_ScanPattern_NewRack);
    hud->OnDoneButtonPressed.Unsubscribe(token);
}

TEST_F(HUDTest, EveryExitButtonQuitsTheApplication) {
    struct Case {
        const char* name;
        AppState state;
        // Looked up through a function at the moment of use, because most of these buttons belong
        // to canvases that exist only once the state of their row has been entered.
        Halvorn::engine::Button* (*button)(HUDTest&);
    };
    const Case cases[] = {
        {"transition panel", AppState::FetchingDeviceList,
         [](HUDTest& t) { return t.hud->exitARTransitionButton; }},
        {"action panel", AppState::FetchingDeviceList,
         [](HUDTest& t) { return t.hud->exitARActionButton; }},
        {"calibration back", AppState::Calibration_CountFeaturePoints,
         [](HUDTest& t) {
             return t.hud->calibrationUI->GetComponent<Cali_LayoutAdjustManagerBase>()
                 ->uiComps.cancelButton;
         }},
        {"set-up cancel", AppState::Calibration_ScanPattern_NewRack,
         [](HUDTest& t) {
             return t.hud->setupFlowUI->GetComponent<Setup_LayoutAdjustManagerBase>()
                 ->uiComps.cancelButton;
         }},
        {"inspection quit", AppState::Experience,
         [](HUDTest& t) {
             return t.hud->inspectionUI->GetComponent<Inspect_LayoutAdjustManager>()
                 ->uiComps.quitARButton;
         }},
    };
    SetUpHUD(Phone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two fetching rows share a state, so the second one reuses the screen of the first.
        if (AppManager::CurrentAppState() != c.state) {
            // Fetching entered twice: its handlers are still added once.
            if (c.state == AppState::FetchingDeviceList) enter(AppState::FetchingDeviceList);
            // Passing through the idle state turns the next line into a real state change.
            enter(AppState::None);
            enter(c.state);
        }
        Halvorn::engine::Button* button = c.button(*this);
        ASSERT_NE(button, nullptr);
        button->gameObject().SetActive(true);
        // Some buttons sit in a panel that is hidden in this state, such as the action panel while
        // a transition message is up. The button and all its parents are switched on so that the
        // click is accepted.
        for (Halvorn::engine::Transform* t = button->transform().parent(); t; t = t->parent())
            t->gameObject().SetActive(true);
        // Clears the quit request of the previous row, which would otherwise satisfy the check
        // below without this button doing anything.
        Halvorn::engine::Application::Reset();
        Halvorn::engine::LogCapture cap;
        ASSERT_TRUE(button->Click());
        EXPECT_TRUE(Halvorn::engine::Application::quitRequested());
        // One request per click; a handler added twice would log the line twice.
        EXPECT_EQ(cap.count("---- Request suspend AR mode! ----"), 1);
    }
}

TEST_F(HUDTest, CalibrationProgressOnThePhoneOutlineAndCircles) {
    SetUpHUD(Phone);
    enter(AppState::Calibration_CountFeaturePoints);
    ASSERT_FALSE(CalibrationManager::updateCaliUIProgress.Empty());
    // Remembered because a negative report has to leave even the transparency of the dashed
    // outline as it was.
    const float outlineAlpha = hud->windowOutlineDashed->color.a;
    // No feature points yet: nothing changes.
    CalibrationManager::updateCaliUIProgress.Raise(-1.0f);
    EXPECT_FLOAT_EQ(hud->windowOutlineDashed->color.a, outlineAlpha);
    EXPECT_FLOAT_EQ(hud->windowOutlineFilled->fillAmount(), 0.0f);
    for (auto& filled : hud->caliCirclesFilled) EXPECT_FLOAT_EQ(filled->fillAmount(), 0.0f);

    // The same fraction goes to the outline and to every circle, so 0.4 gives a fill of 0.4 in
    // each, while the dashed shapes behind them change to an alpha of 0.75.
    CalibrationManager::updateCaliUIProgress.Raise(0.4f);
    EXPECT_FLOAT_EQ(hud->windowOutlineFilled->fillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(hud->windowOutlineDashed->color.a, 0.75f);
    // Guards the loops below, which would pass without checking anything if the lists were empty.
    ASSERT_EQ(hud->caliCirclesFilled.size(), 3u);
    for (auto& dashed : hud->caliCirclesDashed) EXPECT_FLOAT_EQ(dashed->color.a, 0.75f);
    for (auto& filled : hud->caliCirclesFilled) EXPECT_FLOAT_EQ(filled->fillAmount(), 0.4f);

    // Completion hides the back button and the description.
    Halvorn::engine::LogCapture cap;
    hud->finishCaliUI();
    EXPECT_TRUE(cap.contains("---- Calibration completed ----"));
    // The layout is still there after completion: its parts are only switched off, and the canvas
    // itself goes when the state changes.
    auto* layout = hud->calibrationUI->GetComponent<Cali_LayoutAdjustManagerBase>();
    EXPECT_FALSE(layout->exitButton->gameObject().activeSelf());
    EXPECT_FALSE(layout->descriptionRect->gameObject().activeSelf());
    EXPECT_EQ(text(hud->caliTitle()), "Complete!");

    // The canvas goes with its state; progress reports after that change nothing.
    enter(AppState::Calibration_ScanPattern_NewRack);
    // The hook is still subscribed although its canvas has been destroyed, so the call has to
    // return without touching the old outline or circles.
    CalibrationManager::updateCaliUIProgress.Raise(0.9f);
}

TEST_F(HUDTest, TheTabletUsesItsCanvasesAndTheBarInsteadOfCircles) {
    SetUpHUD(Tablet);
    enter(AppState::Calibration_CountFeaturePoints);
    ASSERT_TRUE(hud->calibrationUI);
    EXPECT_NE(hud->calibrationUI->GetComponent<Cali_LayoutAdjustManager_iPad>(), nullptr);
    ASSERT_TRUE(hud->calibrationBar);
    // The tablet has a bar in place of the circles, so the list of circles stays empty and code
    // that walks it does nothing.
    EXPECT_TRUE(hud->caliCirclesDashed.empty());
    // Taken before the report, because the check is that the outline does not move: a progress of
    // 0.5 is not drawn there on the tablet.
    const float fill = hud->windowOutlineFilled->fillAmount();
    hud->updateCaliUIProgress(0.5f);
    EXPECT_FLOAT_EQ(hud->windowOutlineFilled->fillAmount(), fill);

    enter(AppState::Calibration_ScanPattern_NewRack);
    ASSERT_TRUE(hud->setupFlowUI);
    EXPECT_NE(hud->setupFlowUI->GetComponent<Setup_LayoutAdjustManager_iPad>(), nullptr);
}

TEST_F(HUDTest, SearchWithoutMatchesShowsTheSingleNoResultRow) {
    SetUpHUD(Phone);
    enter(AppState::Experience);
    ASSERT_TRUE(hud->searchResultTrans);
    // Turning the search on fills the list at once, and with nothing to match it holds only the
    // row that says so.
    hud->toggleSearchMode(true);
    EXPECT_EQ(hud->searchResultTrans->childCount(), 1);
    // Two edits within one frame, and the count is read before the next. A row from the first edit
    // that was merely waiting to be destroyed would still be a child and make the count 2.
    hud->searchFilterInput->SetText("zz");
    hud->searchFilterInput->SetText("zzz");
    EXPECT_EQ(hud->searchResultTrans->childCount(), 1);
    // The count is read again after a frame, so rows added or removed late would show up here.
    player.Step();
    EXPECT_EQ(hud->searchResultTrans->childCount(), 1);
    hud->toggleSearchMode(false);
    EXPECT_EQ(hud->searchResultTrans->childCount(), 0);
}

TEST_F(HUDTest, UpdatingTheFlowBeforeTheInspectionCanvasOnlyLogs) {
    SetUpHUD(Phone);
    Halvorn::engine::LogCapture cap;
    // No state has been entered, so there is no inspection canvas yet; the call logs that and
    // returns without creating one.
    hud->updateInspectionUIFlow(HUDUIManager::FlowState::Modals);
    EXPECT_TRUE(cap.contains("Need to loadInspection UI first"));
    EXPECT_FALSE(hud->inspectionUI);
}

TEST_F(HUDTest, TheCalibrationHooksGoWithTheHUD) {
    SetUpHUD(Phone);
    // Shows that the hook was filled to begin with, so that finding it empty afterwards means
    // something.
    EXPECT_FALSE(CalibrationManager::finishCaliUIWaitForVideo.Empty());
    Halvorn::engine::Object::Destroy(&hud->gameObject());
    // The frame lets the destruction finish. The hooks are static and outlive the HUD, so a
    // callback left in one would be called for an object that no longer exists.
    player.Step();
    EXPECT_TRUE(CalibrationManager::updateCaliUIProgress.Empty());
    EXPECT_TRUE(CalibrationManager::finishCaliUIWaitForVideo.Empty());
    EXPECT_TRUE(RackDevicesManager::HUD::appendSpatialRecord.Empty());
    EXPECT_TRUE(RackDevicesManager::HUD::toggleChangeDeviceButton.Empty());
}

}  // namespace
