// The access-point app manager: start-up, the AP info poll and answers, states with their banner
// and stages, the reports that start calibration, the user prompt and the quit button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ap/APCanvas.hpp"
#include "ap/UIController.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "tests/ap/ApSceneFixture.hpp"

#include <string>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::ApDevices;
using halvorn_test::ApSceneTest;
using halvorn_test::ReportSource;
using ::testing::ElementsAre;

TEST_F(ApSceneTest, StartUpWaitsATenthOfASecondThenFetchesTheApInfo) {
    // Has to exist before the scene loads, so that the state change logged during start-up is
    // caught.
    Halvorn::engine::LogCapture cap;
    load();
    // Six frames of 1/64 s reach 0.09375 s, the last stop before the 0.1 s wait ends. One more
    // frame would pass it.
    runUntil(0.09);
    EXPECT_EQ(state(), State::None);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(bannerShown());

    runUntil(0.2);
    EXPECT_EQ(state(), State::FetchingAPInfo);
    // Comparing the whole list also proves that start-up sends nothing else to the host.
    ASSERT_EQ(host.names(), std::vector<std::string>{"fetch_ap_info"});
    EXPECT_EQ(host.calls[0].className, "com.qz.ar.ArPlexaBridge");
    EXPECT_EQ(host.calls[0].methodName, "receive");
    EXPECT_EQ(host.calls[0].payload, "");
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(bannerText(), "Fetching device info...");
    EXPECT_TRUE(cap.contains("Update state: FetchingAPInfo"));
    EXPECT_EQ(Halvorn::engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(Halvorn::engine::Screen::sleepTimeout(), Halvorn::engine::Screen::NeverSleep);
    EXPECT_EQ(Halvorn::engine::CrashReporting::GetUserMetadata("arClientVersion"), "0.1.0");
    EXPECT_EQ(Halvorn::engine::CrashReporting::GetUserMetadata("appType"), "aprfar");
    EXPECT_FALSE(app().calibrationContainer->activeSelf());
    EXPECT_FALSE(app().placementContainer->activeSelf());
    EXPECT_FALSE(app().experienceContainer->activeSelf());
}

// One request 0.1 s after the start and then one every 5 s of game time, whatever the answers.
TEST_F(ApSceneTest, TheApInfoIsAskedForEveryFiveSecondsBeforeAndAfterTheFirstAnswer) {
    load();
    std::vector<int> counts;
    // Requests fall at about 0.1, 5.1 and 10.1 s, so the sample times sit just before and just
    // after each one: 5.0 still sees one request and 5.2 sees two.
    for (double t : {0.2, 5.0, 5.2, 10.0, 10.2}) {
        runUntil(t);
        counts.push_back(requests("fetch_ap_info"));
        // Exact comparison works because t holds the very same literal. The answer arrives between
        // two requests to show that it does not shift their rhythm.
        if (t == 5.2) answer(OneAp);
    }
    EXPECT_THAT(counts, ElementsAre(1, 1, 2, 2, 3));
    EXPECT_EQ(state(), State::FindAP);

    // Scaled time: at half speed the next request comes 10 s of real time later.
    Halvorn::engine::Time::SetTimeScale(0.5f);
    // The third request went out at about 10.1 s of game time and the clock now shows about 10.2,
    // so the next is some 4.9 game seconds away, or 9.8 real seconds at half speed. 9.5 s falls
    // short of that and 10.5 s passes it.
    const double real = Halvorn::engine::Time::realtimeSinceStartup();
    while (Halvorn::engine::Time::realtimeSinceStartup() < real + 9.5) player.Step(Dt);
    EXPECT_EQ(requests("fetch_ap_info"), 3);
    while (Halvorn::engine::Time::realtimeSinceStartup() < real + 10.5) player.Step(Dt);
    EXPECT_EQ(requests("fetch_ap_info"), 4);
}

// Answers that hold no access point change nothing; broken ones add one warning each.
TEST_F(ApSceneTest, AnswersWithoutAnAccessPointAreIgnoredAndBrokenOnesLogOneError) {
    loadAndStart();
    int announced = 0;
    // Counts announcements across all the cases, so a single one slipping through shows up after
    // the loop.
    app().OnApInfoUpdated.Subscribe([&](const ApDevices&) { ++announced; });
    struct Case {
        const char* json;
        size_t errors;
    };
    // The last two are numbers that an int32_t cannot hold: -40.5 has a fraction, and 4294967296
    // is 2^32, which would wrap to 0 if cut to 32 bits. Both count as broken, not as a rounded or
    // wrapped signal.
    const Case cases[] = {
        {"", 0},
        {"[]", 0},
        {"null", 0},
        {"{}", 1},
        {"[{\"name\":\"Hall\"", 1},
        {R"([{"name":"Hall","signal":"strong"}])", 1},
        {R"([{"name":"Hall","signal":-40.5}])", 1},
        {R"([{"name":"Hall","signal":4294967296}])", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Halvorn::engine::LogCapture cap;
        answer(c.json);
        // The parser's complaint is the only line expected at these levels: it counts as an error,
        // and the app manager adds no warning of its own.
        EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), c.errors);
        EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Warning), 0u);
        EXPECT_EQ(state(), State::FetchingAPInfo);
        EXPECT_EQ(app().apDevices, nullptr);
        EXPECT_EQ(bannerText(), "Fetching device info...");
    }
    EXPECT_EQ(announced, 0);

    // A good answer still works after a run of bad ones, and it is what moves the state on.
    answer(OneAp);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(state(), State::FindAP);
    ASSERT_NE(app().apDevices, nullptr);
    EXPECT_EQ(app().apDevices->at(0).name, "Hall");
}

TEST_F(ApSceneTest, LaterAnswersReplaceTheApInfoWithoutChangingTheState) {
    loadAndStart();
    int requestCalls = 0;
    // RequestAPInfo calls back at once when the info is held and otherwise drops the callback. The
    // counter staying at 0 after later answers proves that it was not queued.
    app().RequestAPInfo([&](const ApDevices&) { ++requestCalls; });
    EXPECT_EQ(requestCalls, 0);  // nothing yet, and nothing remembered

    std::vector<std::string> announced;
    app().OnApInfoUpdated.Subscribe(
        [&](const ApDevices& aps) { announced.push_back(aps->front().name); });
    std::vector<State> changes;
    answer(OneAp);
    // Subscribed after the first answer on purpose: that answer moves the state to FindAP, which
    // would otherwise be the first entry in the list.
    app().OnStateChanged.Subscribe([&](State s) { changes.push_back(s); });
    app().SetCurrentAppState(State::Placement);
    answer(R"([{"name":"Attic"}])");
    // An empty answer neither announces nor clears anything, so "Attic" stays the current info.
    answer("[]");
    EXPECT_THAT(announced, ElementsAre("Hall", "Attic"));
    EXPECT_THAT(changes, ElementsAre(State::Placement));
    EXPECT_EQ(requestCalls, 0);

    const ApDevices current = app().apDevices;
    // The callback runs inside this call, which is why the counter can be checked right after it,
    // and it receives the same info the app manager holds.
    app().RequestAPInfo([&](const ApDevices& aps) {
        ++requestCalls;
        EXPECT_EQ(aps, current);
    });
    EXPECT_EQ(requestCalls, 1);
    EXPECT_EQ(current->front().name, "Attic");
}

// Every change shows the banner text and the stage containers of the new state; the calibration
// stage is never hidden here (it hides itself).
TEST_F(ApSceneTest, EachStateShowsItsBannerTextAndStage) {
    loadAndFind();
    struct Row {
        State state;
        bool banner;
        const char* text;
        bool calibration, placement, experience;
    };
    // The rows run in order on one scene, so each starts from the stage the row before it left.
    // That is why calibration stays true from its own row to the end, while placement goes off
    // again on entering Experience.
    const Row rows[] = {
        {State::FindAP_UserPrompt, true, "Point Your camera towards Access Point", false, false,
         false},
        {State::Calibration, true, "Keep pointing...", true, false, false},
        {State::Placement, true, "Keep pointing...", true, true, false},
        {State::Experience, false, "", true, false, true},
    };
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(bannerText(), "Point Your camera towards Access Point");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(AppManager::StateName(r.state)));
        Halvorn::engine::LogCapture cap;
        app().SetCurrentAppState(r.state);
        // Compares all the captured text, so a change must log this one line and nothing more.
        EXPECT_EQ(cap.texts(), std::vector<std::string>{
                                   "Update state: " + std::string(AppManager::StateName(r.state))});
        EXPECT_EQ(bannerShown(), r.banner);
        EXPECT_EQ(bannerText(), r.text);
        EXPECT_EQ(app().calibrationContainer->activeSelf(), r.calibration);
        EXPECT_EQ(app().placementContainer->activeSelf(), r.placement);
        EXPECT_EQ(app().experienceContainer->activeSelf(), r.experience);
    }

    int changes = 0;
    app().OnStateChanged.Subscribe([&](State) { ++changes; });
    Halvorn::engine::LogCapture cap;
    // Setting the state that is already current does nothing: no event and no log line.
    app().SetCurrentAppState(State::Experience);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(cap.texts().empty());
}

TEST_F(ApSceneTest, StateHandlersSeeTheNewStateStoredAndTheBannerUpdated) {
    loadAndStart();
    std::vector<std::string> seen;
    // Records the state passed in, the state stored and the banner text as they are during the
    // callback. A handler may therefore read the app manager and find it already in the new state,
    // which holds only while the event is raised last.
    app().OnStateChanged.Subscribe([&](State s) {
        seen.push_back(std::string(AppManager::StateName(s)) + "/" +
                       std::string(AppManager::StateName(state())) + "/" + bannerText());
    });
    answer(OneAp);
    EXPECT_THAT(seen, ElementsAre("FindAP/FindAP/Point Your camera towards Access Point"));
}

// A detection before the AP info is dropped and the app manager keeps listening; the first one
// in the search state starts calibration and ends the listening.
TEST_F(ApSceneTest, DetectionsStartCalibrationOnlyOnceTheApInfoIsIn) {
    ReportSource* detector = nullptr;
    load();
    detector = &addSource("Detector");
    // Connecting this early only registers the source. The subscription follows when the app
    // manager starts, one frame later.
    app().ConnectDetector(*detector, detector->report);
    EXPECT_FALSE(app().listensToDetector());  // from the start-up on
    player.Step(Dt);
    EXPECT_TRUE(app().listensToDetector());
    detector->report.Raise();  // still None
    runUntil(0.2);
    // Begins after the state change to FetchingAPInfo has been logged, so it shows that a dropped
    // detection logs nothing.
    Halvorn::engine::LogCapture cap;
    detector->report.Raise();
    EXPECT_EQ(state(), State::FetchingAPInfo);
    EXPECT_TRUE(app().listensToDetector());
    EXPECT_TRUE(cap.texts().empty());

    answer(OneAp);
    detector->report.Raise();
    EXPECT_EQ(state(), State::Calibration);
    EXPECT_TRUE(cap.contains("AP Detected - starting calibration"));
    EXPECT_FALSE(app().listensToDetector());
    // The handler is really removed from the event, not merely ignoring the reports.
    EXPECT_EQ(detector->report.Count(), 0u);
    // A detection does not aim at the screen centre; the place-anchor button does, as the prompt
    // test below shows.
    EXPECT_FALSE(app().UseScreenMidPoint());
}

TEST_F(ApSceneTest, StandingStillInTheSearchStartsCalibration) {
    load();
    ReportSource& watcher = addSource("Stillness");
    // The armed flag belongs to the watcher and is handed over here for the app manager to set, so
    // the watcher has to outlive the connection or be destroyed as an engine object.
    app().ConnectStillnessWatcher(watcher, watcher.report, watcher.initiated);
    runUntil(0.2);
    // Nobody is subscribed yet. Unlike the detector, which is listened to from start-up, the
    // watcher is subscribed and armed on entering FindAP.
    watcher.report.Raise();  // not armed before the search
    EXPECT_FALSE(watcher.initiated);
    EXPECT_FALSE(app().listensToStillnessWatcher());
    EXPECT_EQ(state(), State::FetchingAPInfo);

    answer(OneAp);
    EXPECT_TRUE(watcher.initiated);
    EXPECT_TRUE(app().listensToStillnessWatcher());
    Halvorn::engine::LogCapture cap;
    watcher.report.Raise();
    EXPECT_EQ(state(), State::Calibration);
    // Exactly one line, so the report was handled once.
    EXPECT_EQ(cap.count("User standing still - starting calibration"), 1u);
    EXPECT_EQ(watcher.report.Count(), 0u);
}

// Sources that connect once the search is on are listened to (and armed) at once.
TEST_F(ApSceneTest, SourcesConnectingDuringTheSearchAreListenedToAtOnce) {
    loadAndFind();
    ReportSource& watcher = addSource("Stillness");
    ReportSource& detector = addSource("Detector");
    // No frame runs between these calls and the checks: in FindAP, connecting subscribes straight
    // away instead of waiting for a state change that has already happened.
    app().ConnectStillnessWatcher(watcher, watcher.report, watcher.initiated);
    app().ConnectDetector(detector, detector.report);
    EXPECT_TRUE(watcher.initiated);
    EXPECT_TRUE(app().listensToStillnessWatcher());
    EXPECT_TRUE(app().listensToDetector());
    detector.report.Raise();
    EXPECT_EQ(state(), State::Calibration);
}

// Both sources keep reporting during calibration and placement; once calibration has started
// neither reaches the app manager, so a running placement is not sent back to calibration.
TEST_F(ApSceneTest, ReportsAfterCalibrationStartedDoNotInterruptPlacement) {
    load();
    ReportSource& detector = addSource("Detector");
    ReportSource& watcher = addSource("Stillness");
    app().ConnectDetector(detector, detector.report);
    app().ConnectStillnessWatcher(watcher, watcher.report, watcher.initiated);
    runUntil(0.2);
    answer(OneAp);
    // One source is enough to end the listening to both, so the detector that never reported is
    // dropped as well.
    watcher.report.Raise();
    ASSERT_EQ(state(), State::Calibration);
    EXPECT_FALSE(app().listensToDetector());
    EXPECT_FALSE(app().listensToStillnessWatcher());

    app().SetCurrentAppState(State::Placement);
    Halvorn::engine::LogCapture cap;
    detector.report.Raise();
    watcher.report.Raise();
    // These calls bypass the subscriptions, so the handlers must check the state themselves.
    // Without that check, a direct call would pull a running placement back to calibration.
    app().OnAPDetected();  // called directly, too
    app().UserStill();
    EXPECT_EQ(state(), State::Placement);
    EXPECT_TRUE(app().placementContainer->activeSelf());
    EXPECT_TRUE(cap.texts().empty());
}

TEST_F(ApSceneTest, ASourceDestroyedBeforeCalibrationIsLeftAlone) {
    load();
    ReportSource& detector = addSource("Detector");
    app().ConnectDetector(detector, detector.report);
    runUntil(0.2);
    // Destroys the source while the app manager still has it registered. The reference to it must
    // not be used after this line.
    Halvorn::engine::Object::DestroyImmediate(&detector.gameObject());
    EXPECT_FALSE(app().listensToDetector());
    answer(OneAp);
    // Stands in for the missing detector as the way into calibration. Starting calibration ends
    // the listening, and that step must cope with a source that no longer exists.
    app().PlaceAnchor();
    EXPECT_EQ(state(), State::Calibration);
}

// With the prompt switched on, 5 s of real time in the search show the place-anchor button; its
// click starts calibration aimed at the screen centre.
TEST_F(ApSceneTest, TheUserPromptComesAfterFiveSecondsOfRealTimeAndPlacesTheAnchor) {
    load();
    // Set before the answer arrives, because the wait for the prompt begins with the search
    // itself.
    app().promptUserInFindAP = true;
    runUntil(0.2);
    auto* ui = Halvorn::engine::GameObject::FindObjectOfType<Halvorn::AP_RF_AR::UIController>(true);
    ASSERT_NE(ui, nullptr);
    Halvorn::engine::Button* button = ui->placeAnchorButton;
    EXPECT_FALSE(button->gameObject().activeSelf());

    // At quarter speed, 5 real seconds are only 1.25 game seconds. A wait on game time would take
    // 20 real seconds and miss the check at 5.1.
    Halvorn::engine::Time::SetTimeScale(0.25f);  // the prompt waits for real time, not game time
    answer(OneAp);
    const double found = Halvorn::engine::Time::realtimeSinceStartup();
    while (Halvorn::engine::Time::realtimeSinceStartup() < found + 4.9) player.Step(Dt);
    EXPECT_EQ(state(), State::FindAP);
    // Click reports false while the button is hidden, so the anchor can't be placed before the
    // prompt.
    EXPECT_FALSE(button->Click());
    while (Halvorn::engine::Time::realtimeSinceStartup() < found + 5.1) player.Step(Dt);
    EXPECT_EQ(state(), State::FindAP_UserPrompt);
    EXPECT_EQ(bannerText(), "Point Your camera towards Access Point");
    EXPECT_TRUE(button->gameObject().activeSelf());

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(state(), State::Calibration);
    // Set by placing the anchor by hand: no detection has given a point to aim at, so the centre
    // of the screen is used.
    EXPECT_TRUE(app().UseScreenMidPoint());
    // Leaving the prompt state hides the button again, so a second click can't restart
    // calibration.
    EXPECT_FALSE(button->gameObject().activeSelf());
}

TEST_F(ApSceneTest, CalibrationBeforeThePromptStopsIt) {
    load();
    app().promptUserInFindAP = true;
    ReportSource& detector = addSource("Detector");
    app().ConnectDetector(detector, detector.report);
    runUntil(0.2);
    answer(OneAp);
    EXPECT_TRUE(app().userPromptRoutine.running());
    // Well inside the 5 s wait, so the routine is still pending when the detection comes.
    runFor(2.0);
    detector.report.Raise();
    EXPECT_EQ(state(), State::Calibration);
    EXPECT_FALSE(app().userPromptRoutine.running());
    // Runs far past the moment the prompt was due. A routine that survived would have moved the
    // state to FindAP_UserPrompt by now.
    runFor(10.0);
    EXPECT_EQ(state(), State::Calibration);
}

TEST_F(ApSceneTest, WithoutThePromptSwitchTheSearchGoesOnWithoutAPrompt) {
    loadAndFind();
    // Six times the prompt's delay, so a prompt that was merely late would show.
    runFor(30.0);
    EXPECT_EQ(state(), State::FindAP);
    // Tests the handle itself, not running(): no routine was ever started.
    EXPECT_FALSE(app().userPromptRoutine);
}

TEST_F(ApSceneTest, TheQuitButtonSendsSuspendArOnceTheStartUpHasRun) {
    load();
    // One frame is 1/64 s, well inside the 0.1 s start-up wait, so the button exists but has no
    // handler yet.
    player.Step(Dt);
    Halvorn::engine::Button* quit = app().quitButton;
    ASSERT_NE(quit, nullptr);
    // True means only that the button took the click, not that anything was listening. The empty
    // host list below proves the latter.
    EXPECT_TRUE(quit->Click());  // before the start-up has wired it: nothing
    EXPECT_TRUE(host.calls.empty());

    runUntil(0.2);
    // Drops the fetch_ap_info request sent at start-up, so the list below holds only what the
    // click causes.
    host.calls.clear();
    EXPECT_TRUE(quit->Click());
    ASSERT_EQ(host.names(), std::vector<std::string>{"suspend_ar"});
    EXPECT_EQ(host.calls[0].payload, "");
    EXPECT_EQ(state(), State::FetchingAPInfo);  // the rest is the host's business
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
}

TEST_F(ApSceneTest, TheExperienceShowsTheClosestApAndRemovesTheCursor) {
    loadAndStart();
    // Both have the preferred model, so the signal decides: -45 is nearer 0 than -80 and "Near" is
    // shown, although it comes second.
    answer(R"([{"name":"Far","model":"QTR9KZ","signal":-80},
               {"name":"Near","model":"QTR9KZ","signal":-45,"wifi_experience":93,
                "wireless_clients":[{"name":"a"},{"name":"b"}]}])");
    // Makes the later check meaningful: the cursor is there now, so finding none afterwards means
    // it was removed.
    ASSERT_NE(Halvorn::engine::GameObject::Find(ApScene::CursorObjectName), nullptr);
    app().SetCurrentAppState(State::Calibration);
    app().SetCurrentAppState(State::Placement);
    app().SetCurrentAppState(State::Experience);
    player.Step(Dt);  // the canvas starts with the AP info already held

    auto* canvas = Halvorn::engine::GameObject::FindObjectOfType<Halvorn::AP_RF_AR::APCanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->container->gameObject().activeInHierarchy());
    EXPECT_EQ(canvas->apName->plainText(), "AP Name:  Near ");
    EXPECT_EQ(canvas->signal->plainText(), "Signal:  -45 dBm");
    EXPECT_EQ(canvas->wifiExperience->plainText(), "WiFi experience: 93");
    EXPECT_EQ(canvas->noOfClients->plainText(), "No of Clients: 2");
    EXPECT_EQ(Halvorn::engine::GameObject::Find(ApScene::CursorObjectName), nullptr);
    EXPECT_FALSE(bannerShown());

    // The request loop goes on in the experience and every answer refreshes the panel.
    runFor(5.0);
    EXPECT_EQ(requests("fetch_ap_info"), 2);
    // Replaces the whole list, so "Near" is gone and the sole access point is shown, whatever its
    // model. The panel is checked without another frame, so the refresh happens while the answer
    // is delivered.
    answer(R"([{"name":"Other","signal":-60}])");
    EXPECT_EQ(canvas->apName->plainText(), "AP Name:  Other ");
    EXPECT_EQ(canvas->signal->plainText(), "Signal:  N/A dBm");
    EXPECT_EQ(state(), State::Experience);
}

}  // namespace
