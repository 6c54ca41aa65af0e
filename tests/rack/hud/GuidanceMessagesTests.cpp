// Guidance and transition messages over explicit frames: calibration, set-up and tracking texts in
// the HUD's labels, the "Got it!" hint's timing, the transition canvas and catalogue keys.
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Template.hpp"
#include "engine/ui/Text.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/hud/GuidanceTextFields.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"
#include "rack/hud/IntroMessageManager.hpp"
#include "rack/hud/LoadCopyKey.hpp"
#include "rack/hud/TransitionUIManager.hpp"

#include <string>

namespace {

using Halvorn::VazizuvIR::AppManager;
using Halvorn::VazizuvIR::GuidanceTextFields;
using Halvorn::VazizuvIR::HUDWidgetTemplates;
using Halvorn::VazizuvIR::IntroMessageManager;
using Halvorn::VazizuvIR::LoadCopyKey;
using Halvorn::VazizuvIR::TransitionUIManager;
using AppState = AppManager::AppState;
using CaliMsg = IntroMessageManager::CalibrationMessages;
using SetupMsg = IntroMessageManager::SetupFlowMessages;
using TrackingMsg = IntroMessageManager::TrackingStateMessage;

constexpr const char* GotIt = "Got it!";
// Shared by the timing tests, which wait for this sentence to replace the capture hint.
constexpr const char* ScanAll = "Be sure to scan all switches before moving to the next step";

// The guidance labels with the message manager writing into them, and an app manager that only
// holds the state (disabled, so its start-up never runs).
struct GuidanceTest : ::testing::Test {
    GuidanceTest() {
        // The app state is static and outlives a test, so it is reset before the set-up as well as
        // after the test.
        AppManager::ResetSharedState();
        Halvorn::engine::GameObject::Create("App")->AddComponent<AppManager>()->SetEnabled(false);
        // The labels come first because the message template is built around a pointer to them.
        labels = Halvorn::engine::Instantiate(HUDWidgetTemplates::GuidanceLabels())
                     ->GetComponent<GuidanceTextFields>();
        Halvorn::engine::Instantiate(HUDWidgetTemplates::GuidanceMessages(labels));
        // The manager registers itself while it is instantiated, so it can be fetched without
        // stepping a frame.
        messages = IntroMessageManager::Instance();
    }
    ~GuidanceTest() override { AppManager::ResetSharedState(); }

    // These readers go straight through the label, so a test may call one only while that label is
    // still set.
    std::string caliTitle() const { return labels->caliTitle()->text(); }
    std::string caliState() const { return labels->caliState()->text(); }
    std::string introTitle() const { return labels->introTitle()->text(); }
    std::string introDescription() const { return labels->introDescription()->text(); }
    std::string hint() const { return labels->trackingState()->text(); }

    // A member, so it is constructed before the constructor body creates the first game object and
    // is still alive while the destructor body resets the state.
    Halvorn::engine::Player player;
    // Plain pointers to engine objects; the fixture does not delete them.
    GuidanceTextFields* labels = nullptr;
    IntroMessageManager* messages = nullptr;
};

TEST_F(GuidanceTest, CalibrationStepsAndStateLine) {
    // Stops the test at once if the manager is absent, because every later line goes through the
    // pointer.
    ASSERT_NE(messages, nullptr);
    struct Case {
        CaliMsg msg;
        std::string title;
        std::string state;
    };
    // The order matters: Start follows Complete, so the title has to change back, and the value
    // outside the enum comes last, so the reset after the loop starts from lines that show no
    // step.
    const Case cases[] = {
        {CaliMsg::KeepScan, "Let's Calibrate", "Keep scanning"},
        {CaliMsg::Complete, "Complete!", "You're ready to go!"},
        {CaliMsg::Start, "Let's Calibrate", "Move your phone to start"},
        // Not a step: both lines empty.
        {static_cast<CaliMsg>(7), "", ""},
    };
    for (const Case& c : cases) {
        // The name lookup also runs for the value 7, so it has to cope with a number that has no
        // enumerator.
        SCOPED_TRACE(IntroMessageManager::CalibrationMessagesName(c.msg));
        messages->updateCaliStep(c.msg);
        EXPECT_EQ(caliTitle(), c.title);
        EXPECT_EQ(caliState(), c.state);
    }

    // Both lines must be written again here, since the previous call left neither with the text of
    // the first step.
    messages->resetCaliStepAndState();
    EXPECT_EQ(caliTitle(), "Let's Calibrate");
    EXPECT_EQ(caliState(), "Move your phone to start");

    // A count of 0 replaces only the state line with the advice to back up; the title keeps what
    // the reset wrote. A count of 1 is already enough to remove the advice.
    messages->updateCaliState(0);
    EXPECT_EQ(caliState(), "Back up to capture the whole rack in the viewfinder");
    EXPECT_EQ(caliTitle(), "Let's Calibrate");
    messages->updateCaliState(1);
    EXPECT_EQ(caliState(), "");
}

// The text depends on both the app state and the message. A new rack distinguishes Start from
// KeepScan, whereas a returning rack shows "Welcome Back" for either.
TEST_F(GuidanceTest, SetupStepFollowsTheScanningState) {
    struct Case {
        AppState state;
        SetupMsg msg;
        std::string title;
        std::string description;
    };
    const Case cases[] = {
        {AppState::Calibration_ScanPattern_NewRack, SetupMsg::Start, "Let's Get Started",
         "Scan each switch in order from top to bottom so we can learn your rack. This is a "
         "one-time configuration."},
        {AppState::Calibration_ScanPattern_NewRack, SetupMsg::KeepScan, "Keep Scanning",
         "Continue scanning the next switch on your rack."},
        {AppState::Calibration_ScanPatternReturn_ExistingRack, SetupMsg::Start, "Welcome Back",
         "Scan the AR Pattern in your rack to resume"},
        {AppState::Calibration_ScanPatternReturn_ExistingRack, SetupMsg::KeepScan, "Welcome Back",
         "Scan the AR Pattern in your rack to resume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AppManager::AppStateName(c.state)) + " " +
                     IntroMessageManager::SetupFlowMessagesName(c.msg));
        // Overwrites both labels first, because the last two rows expect the same texts and a call
        // that wrote nothing would otherwise pass on what the row before it left.
        labels->introTitle()->SetText("old");
        labels->introDescription()->SetText("old");
        // The state has to be in place before the update, which chooses its text by the current
        // state rather than by an argument.
        AppManager::SetCurrentAppState(c.state);
        messages->updateSetupFlowStep(c.msg);
        EXPECT_EQ(introTitle(), c.title);
        EXPECT_EQ(introDescription(), c.description);
    }
}

TEST_F(GuidanceTest, SetupStepOutsideTheScanningStatesChangesNothing) {
    // Four states in which no rack scanning takes place, from before the device list to after the
    // set-up.
    for (AppState state : {AppState::None, AppState::FetchingDeviceList,
                           AppState::Calibration_CountFeaturePoints, AppState::Experience}) {
        SCOPED_TRACE(AppManager::AppStateName(state));
        AppManager::SetCurrentAppState(state);
        // Known words in both labels make any write by the update visible.
        labels->introTitle()->SetText("title");
        labels->introDescription()->SetText("description");
        // Opened after the state change and anew in each round, so the single expected error can
        // only come from the update below.
        Halvorn::engine::LogCapture cap;
        messages->updateSetupFlowStep(SetupMsg::Start);
        EXPECT_EQ(introTitle(), "title");
        EXPECT_EQ(introDescription(), "description");
        EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 1u);
    }
}

TEST_F(GuidanceTest, ResumedRackShowsWelcomeBackAndTheAimHint) {
    AppManager::SetCurrentAppState(AppState::Calibration_ScanPatternReturn_ExistingRack);
    // Takes no message: the reset picks the opening text for the current state and puts the
    // tracking hint back to aiming at the pattern in the same call.
    messages->resetTrackingStepAndState();
    EXPECT_EQ(introTitle(), "Welcome Back");
    EXPECT_EQ(introDescription(), "Scan the AR Pattern in your rack to resume");
    EXPECT_EQ(hint(), "Center the still AR Pattern in the square above to continue");
}

// The capture happens at 0.5 s and its reset falls due at 2.5 s; the frames below stop one step
// before that moment and then on it.
TEST_F(GuidanceTest, GotItStaysTwoSecondsThenAsksToScanAll) {
    const float dt = 0.25f;  // exact in binary: frame times are exact multiples
    // Two frames of 0.25 s bring the clock to 0.5 s, so the recorded capture time differs from
    // zero.
    player.StepFrames(2, dt);
    messages->updateTrackingState(TrackingMsg::Captured);
    EXPECT_EQ(hint(), GotIt);
    EXPECT_FLOAT_EQ(messages->lastGotItTime, 0.5f);

    // 0.5 s plus seven frames of 0.25 s is 2.25 s, the last frame before the two seconds are over.
    player.StepFrames(7, dt);  // 2.25 s
    EXPECT_EQ(hint(), GotIt);
    player.Step(dt);  // 2.5 s: two seconds after the capture
    // At 2.5 s exactly 2.0 s have passed, and that already counts as elapsed; a strict "more than
    // two seconds" would still show the capture hint here.
    EXPECT_EQ(hint(), ScanAll);
    // Another two seconds, up to 4.5 s, show that the replacement text stays.
    player.StepFrames(8, dt);
    EXPECT_EQ(hint(), ScanAll);
}

// Both captures leave a reset pending, and a reset changes the hint only if two seconds have
// passed since the latest capture. The one due at 2.5 s therefore does nothing, and the one due at
// 3.5 s changes the text.
TEST_F(GuidanceTest, ACaptureOneSecondLaterExtendsGotIt) {
    const float dt = 0.25f;
    player.StepFrames(2, dt);  // 0.5 s
    messages->updateTrackingState(TrackingMsg::Captured);
    player.StepFrames(4, dt);  // 1.5 s
    // The second capture moves the recorded time from 0.5 s to 1.5 s, and this is what makes the
    // earlier reset hold back.
    messages->updateTrackingState(TrackingMsg::Captured);
    EXPECT_FLOAT_EQ(messages->lastGotItTime, 1.5f);

    // The first reset, at 2.5 s, finds only one second since the last capture.
    player.StepFrames(4, dt);
    // At 2.5 s the difference to the last capture is 2.5 - 1.5 = 1.0 s, below the two seconds
    // needed.
    EXPECT_EQ(hint(), GotIt);
    player.StepFrames(3, dt);  // 3.25 s
    EXPECT_EQ(hint(), GotIt);
    player.Step(dt);  // 3.5 s: two seconds after the second capture
    // 3.5 - 1.5 = 2.0 s, so the reset that belongs to the second capture takes effect.
    EXPECT_EQ(hint(), ScanAll);
}

TEST_F(GuidanceTest, TrackingHints) {
    struct Case {
        TrackingMsg msg;
        std::string text;
    };
    const Case cases[] = {
        {TrackingMsg::AimPattern, "Center the still AR Pattern in the square above to continue"},
        {TrackingMsg::ScanAllPattern, ScanAll},
        {TrackingMsg::Captured, GotIt},
    };
    for (const Case& c : cases) {
        // No frame is stepped between the call and the check, so the hint has to be written within
        // the call itself. Captured comes last and leaves its delayed reset without time to run.
        messages->updateTrackingState(c.msg);
        EXPECT_EQ(hint(), c.text);
    }
}

TEST_F(GuidanceTest, MissingLabelsAndAGoneManagerAreSkipped) {
    // Clears one label of each pair the test uses; from here on the hint and the calibration title
    // must not be read back.
    labels->trackingStateText = nullptr;
    labels->caliTitleText = nullptr;
    // Moves the clock to 0.25 s so that the recorded capture time can be told from a clock still
    // at zero.
    player.Step(0.25f);
    messages->updateTrackingState(TrackingMsg::Captured);
    // The capture time is recorded even though there is no label to show the hint.
    EXPECT_FLOAT_EQ(messages->lastGotItTime, 0.25f);
    messages->updateCaliStep(CaliMsg::Complete);
    // The missing title does not keep the state line from being written: each label is handled on
    // its own.
    EXPECT_EQ(caliState(), "You're ready to go!");

    // The pending reset goes with the manager.
    Halvorn::engine::LogCapture cap;
    // The capture at 0.25 s has a reset due at 2.25 s, so the manager is destroyed while that is
    // still pending.
    Halvorn::engine::Object::Destroy(&messages->gameObject());
    // Runs to 3.25 s, past the moment at which the reset would have come due.
    player.RunFor(3.0, 0.25f);
    // Destroying the manager also clears the shared instance, so a new one can take its place
    // below.
    EXPECT_EQ(IntroMessageManager::Instance(), nullptr);
    EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 0u);

    // Without any HUD nothing is written.
    Halvorn::engine::Instantiate(HUDWidgetTemplates::GuidanceMessages(nullptr));
    // The second manager registers itself as the instance, this time with no labels to write to.
    IntroMessageManager* bare = IntroMessageManager::Instance();
    ASSERT_NE(bare, nullptr);
    bare->updateCaliStep(CaliMsg::Start);
    bare->updateTrackingState(TrackingMsg::Captured);
    // Long enough for the delayed reset of the capture above to run without labels too.
    player.RunFor(3.0, 0.25f);
    // The fixture's labels still exist and keep the text written before the first manager went, so
    // the new manager has not looked them up by itself.
    EXPECT_EQ(caliState(), "You're ready to go!");
}

// The transition canvas built from its template.
struct TransitionTest : ::testing::Test {
    TransitionTest() {
        root = Halvorn::engine::Instantiate(HUDWidgetTemplates::TransitionUI());
        manager = TransitionUIManager::Instance();
    }

    // The canvas is asked for its own flag, but the panels below for their state in the hierarchy,
    // so a panel counts as shown only while the canvas above it is active as well.
    bool canvasShown() const { return manager->transitionCanvas->activeSelf(); }
    bool transitionShown() const { return manager->transitionPanel->activeInHierarchy(); }
    bool actionShown() const { return manager->actionPanel->activeInHierarchy(); }

    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* root = nullptr;
    TransitionUIManager* manager = nullptr;
};

TEST_F(TransitionTest, TransitionSentences) {
    ASSERT_NE(manager, nullptr);
    // The template starts hidden; the canvas appears only once a message asks for it.
    EXPECT_FALSE(canvasShown());
    using Msg = TransitionUIManager::TransitionMessages;
    struct Case {
        Msg msg;
        std::string log;
        std::string text;
    };
    const Case cases[] = {
        {Msg::PollDeviceList, "TransitionUIManager updateTransitionMsg PollDeviceList",
         "Getting devices data from Ferrox Network..."},
        {Msg::UploadSpatialRecord, "TransitionUIManager updateTransitionMsg UploadSpatialRecord",
         "Uploading your rack setup to Ferrox Network..."},
        {Msg::DeleteSpatialRecord, "TransitionUIManager updateTransitionMsg DeleteSpatialRecord",
         "Removing scanned AR devices..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Hides the canvas before each message, so every row proves that the message shows it
        // again.
        manager->hideCanvas();
        // Starts after the canvas is hidden, so only what the update logs is captured.
        Halvorn::engine::LogCapture cap;
        manager->updateTransitionMsg(c.msg);
        // Compares the complete list of captured texts, so a second log line from the update would
        // fail as well as a wrong one.
        EXPECT_EQ(cap.texts(), std::vector<std::string>{c.log});
        EXPECT_TRUE(canvasShown());
        EXPECT_TRUE(transitionShown());
        EXPECT_FALSE(actionShown());
        EXPECT_EQ(manager->transitionMsgText->text(), c.text);
    }
}

TEST_F(TransitionTest, ActionPanelAndBack) {
    Halvorn::engine::LogCapture cap;
    // The two panels exclude each other: an action message switches the transition panel off, and
    // the transition message further down switches it back on without the canvas being hidden in
    // between.
    manager->updateActionMsg(TransitionUIManager::ActionMessages::AlignmentConfirm);
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Log,
                             "TransitionUIManager updateActionMsg AlignmentConfirm"));
    EXPECT_TRUE(canvasShown());
    EXPECT_FALSE(transitionShown());
    EXPECT_TRUE(actionShown());
    EXPECT_EQ(manager->actionMsgTitle->text(), "Confirm Alignment");
    EXPECT_EQ(manager->actionMsgText->text(),
              "To continue using this feature, please follow the instructions to confirm the "
              "alignment of your network hardware.");

    // The canvas stays through frames until it is hidden.
    player.StepFrames(3);
    EXPECT_TRUE(canvasShown());
    manager->updateTransitionMsg(TransitionUIManager::TransitionMessages::DeleteSpatialRecord);
    EXPECT_TRUE(transitionShown());
    EXPECT_FALSE(actionShown());
    manager->hideCanvas();
    EXPECT_FALSE(canvasShown());
    // Hiding acts on the canvas, and the panel inside it stops being active in the hierarchy with
    // it.
    EXPECT_FALSE(transitionShown());
}

TEST_F(TransitionTest, AnUnknownMessageIsAnErrorAndKeepsTheSentence) {
    // Sets a known sentence and panel first, so that there is something for the unknown message to
    // leave alone.
    manager->updateTransitionMsg(TransitionUIManager::TransitionMessages::UploadSpatialRecord);
    Halvorn::engine::LogCapture cap;
    // 9 has no enumerator; the log then shows the bare number where a known message shows its
    // name.
    manager->updateTransitionMsg(static_cast<TransitionUIManager::TransitionMessages>(9));
    EXPECT_TRUE(
        cap.contains(Halvorn::engine::LogLevel::Log, "TransitionUIManager updateTransitionMsg 9"));
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error,
                             "¯\\_(ツ)_/¯ unhandled GetTransitionMessage state 9"));
    EXPECT_EQ(manager->transitionMsgText->text(), "Uploading your rack setup to Ferrox Network...");
    // The panel also stays up, so an unknown message does not blank the screen.
    EXPECT_TRUE(transitionShown());
}

TEST(LoadCopyKeyTest, TextTakesTheKeysTextAtStart) {
    // Created before any object, because the frames stepped below are what start the components.
    Halvorn::engine::Player player;
    struct Case {
        const char* key;
        std::string text;
    };
    const Case cases[] = {
        {"inspection.back.title", "Welcome Back"},
        {"inspection.back.scan_instruction", "Scan the AR pattern in your rack to resume"},
        {"no.such.key", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The build function owns its copy of the key and runs on instantiation, so the key is on
        // the component before the first frame starts it.
        Halvorn::engine::Template labelled{
            "Label",
            [key = std::string(c.key)](Halvorn::engine::GameObject& root) {
                // The visible word shows when the text is replaced: still there after
                // instantiation, gone after the first frame.
                root.AddComponent<Halvorn::engine::Text>()->SetText("placeholder");
                root.AddComponent<LoadCopyKey>()->key = key;
            },
            true};
        auto* text = Halvorn::engine::Instantiate(labelled)->GetComponent<Halvorn::engine::Text>();
        EXPECT_EQ(text->text(), "placeholder");
        player.Step();
        // The unknown key replaces the placeholder as well, so a missing catalogue entry does not
        // leave the template's own words on screen.
        EXPECT_EQ(text->text(), c.text);
    }
    // Without a text on its object it does nothing.
    Halvorn::engine::GameObject::Create("Bare")->AddComponent<LoadCopyKey>()->key =
        "inspection.back.title";
    // There is nothing to compare: the frame only has to complete with no text component beside
    // the key.
    player.Step();
}

}  // namespace
