// The rack app manager: start-up, the first-device-list latch, focus, scene reloads.
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Halvorn::AR::Common::NativeComManagerBase;
using halvorn_test::RackSceneTest;
using Strings = std::vector<std::string>;

TEST_F(RackSceneTest, StartUpFetchesTheDeviceListThenCalibratesOnceItArrives) {
    Halvorn::engine::LogCapture cap;
    load();
    player.Step();
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::None);
    EXPECT_FALSE(AppManager::IsReady());
    EXPECT_TRUE(cap.contains("Launching AR client version 1.12.0.1"));
    EXPECT_EQ(Halvorn::engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(Halvorn::engine::Screen::sleepTimeout(), Halvorn::engine::Screen::NeverSleep);
    EXPECT_EQ(Halvorn::engine::CrashReporting::GetUserMetadata("arClientVersion"), "1.12.0.1");
    EXPECT_EQ(Halvorn::engine::CrashReporting::GetUserMetadata("appType"), "vazizuvir");

    player.Step();
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
    EXPECT_TRUE(AppManager::IsReady());
    EXPECT_TRUE(cap.contains("Switched AppState from None to: FetchingDeviceList"));

    player.StepFrames(30);  // no device list: it keeps waiting
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
    EXPECT_EQ(host.names(), Strings{"device_list"});  // LocalDB's request, nothing of the app's
    host.calls.clear();

    const std::string list = R"([{"mac":"aa:bb"}])";
    ASSERT_TRUE(send("onSDNDataUpdate", list));
    EXPECT_EQ(cap.count(list), 1u);
    player.Step();
    // The spatial record manager asks for the stored layout as calibration starts.
    EXPECT_EQ(host.names(), (Strings{"show_trackers", "spatial_record"}));
    EXPECT_EQ(host.calls[0].payload, "");
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
    EXPECT_TRUE(cap.contains(
        "Switched AppState from FetchingDeviceList to: Calibration_CountFeaturePoints"));

    send("onSDNDataUpdate", list);
    EXPECT_EQ(cap.count(list), 1u);  // later lists no longer pass the app manager
}

// The latch removes itself while the first list is being delivered; a subscriber that came after
// it still gets that list, and later lists reach only the other subscriber.
TEST_F(RackSceneTest, FirstDeviceListReachesLatchAndLaterSubscribersOnlyLaterListsSkipLatch) {
    loadAndStart();
    auto* bridge = NativeComManagerBase::Instance();
    ASSERT_NE(bridge, nullptr);
    Strings other;
    bridge->OnSDNDataUpdate.Subscribe([&](const std::string& s) { other.push_back(s); });

    Halvorn::engine::LogCapture cap;
    send("onSDNDataUpdate", "first");
    send("onSDNDataUpdate", "second");
    EXPECT_EQ(other, (Strings{"first", "second"}));
    EXPECT_EQ(cap.count("first"), 1u);  // the latch logs the first list only
    EXPECT_FALSE(cap.contains("second"));
    EXPECT_TRUE(AppManager::Instance()->receivedInitialDeviceData());
}

TEST_F(RackSceneTest, SettingTheSameStateRaisesNothing) {
    loadAndStart();
    int changes = 0;
    AppManager::Instance()->OnAppStateChanged.Subscribe([&](AppState, AppState) { ++changes; });
    Halvorn::engine::LogCapture cap;
    AppManager::SetCurrentAppState(AppState::FetchingDeviceList);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(cap.texts().empty());
}

// A subscriber that sets another state inside its handler causes a nested notification; the
// remaining subscribers of the outer one still receive the outer pair.
TEST_F(RackSceneTest, NestedStateChangesKeepTheOuterPairForLaterSubscribers) {
    loadAndStart();
    AppManager* app = AppManager::Instance();
    Strings seen;
    auto name = [](AppState s) { return std::string(AppManager::AppStateName(s)); };
    app->OnAppStateChanged.Subscribe([&](AppState o, AppState n) {
        seen.push_back("A " + name(o) + ">" + name(n));
        if (n == AppState::Calibration_ScanPattern_NewRack)
            AppManager::SetCurrentAppState(AppState::Experience);
    });
    app->OnAppStateChanged.Subscribe(
        [&](AppState o, AppState n) { seen.push_back("B " + name(o) + ">" + name(n)); });

    AppManager::SetCurrentAppState(AppState::Calibration_ScanPattern_NewRack);
    EXPECT_EQ(seen, (Strings{"A FetchingDeviceList>Calibration_ScanPattern_NewRack",
                             "A Calibration_ScanPattern_NewRack>Experience",
                             "B Calibration_ScanPattern_NewRack>Experience",
                             "B FetchingDeviceList>Calibration_ScanPattern_NewRack"}));
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
}

TEST_F(RackSceneTest, WithoutAnAppManagerTheStateIsNoneAndSettingItIsIgnored) {
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::None);
    Halvorn::engine::LogCapture cap;
    AppManager::SetCurrentAppState(AppState::Experience);
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::None);
    EXPECT_TRUE(cap.texts().empty());
    EXPECT_EQ(AppManager::Camera(), nullptr);
}

TEST_F(RackSceneTest, FocusLostBeforeFirstDeviceListHidesTrackersAndRegainingSendsNothing) {
    loadAndStart();
    host.calls.clear();  // the device-list request
    player.SetApplicationFocus(false);
    player.SetApplicationFocus(true);
    EXPECT_EQ(host.names(), Strings{"hide_trackers"});

    send("onSDNDataUpdate", "[]");
    player.Step();
    host.calls.clear();
    player.SetApplicationFocus(false);
    player.SetApplicationFocus(true);
    EXPECT_EQ(host.names(), (Strings{"hide_trackers", "show_trackers"}));
}

TEST_F(RackSceneTest, ResetArReloadsTheSceneKeepingReadyAndTheProcessors) {
    loadAndStart();
    send("onSDNDataUpdate", "[]");
    player.Step();
    ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
    AppManager::DataProcessorManager().deviceDataProcessor.trackerMacPair =
        Halvorn::VazizuvIR::DeviceDataProcessor::TrackerMacTable{{"tr-01", "aa:bb"}};
    Halvorn::engine::Ref<AppManager> before = AppManager::Instance();
    host.calls.clear();

    // Posted: delivered in the frame, the reload happens at the end of that frame.
    player.PostMessage(std::string(RackScene::BridgeObjectName), "setPlexaPlayerIO", "reset_ar");
    player.Step();

    EXPECT_EQ(Halvorn::engine::SceneManager::loadCount(), 2);
    AppManager* after = AppManager::Instance();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(before);  // the old scene's manager is gone
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::None);
    EXPECT_TRUE(AppManager::IsReady());
    EXPECT_FALSE(after->receivedInitialDeviceData());
    ASSERT_TRUE(AppManager::DataProcessorManager().deviceDataProcessor.trackerMacPair);
    EXPECT_EQ(AppManager::DataProcessorManager().deviceDataProcessor.trackerMacPair->at("tr-01"),
              "aa:bb");

    // The new scene starts over and waits for its own first device list.
    player.StepFrames(2);
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
    send("onSDNDataUpdate", "[]");
    player.Step();
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
}

// The bridge is composed first and so leaves its slot first when the scene goes; the trackers
// must still be hidden through it.
TEST_F(RackSceneTest, EveryReloadOfTheSceneHidesTheTrackersOfTheSceneThatEnds) {
    struct Case {
        const char* what;
        void (*end)(RackSceneTest&);
        int frames;
    };
    const Case cases[] = {
        {"reset_ar",
         [](RackSceneTest& t) {
             t.player.PostMessage(std::string(RackScene::BridgeObjectName), "setPlexaPlayerIO",
                                  "reset_ar");
         },
         1},
        {"delete and reload",
         [](RackSceneTest&) {
             Halvorn::VazizuvIR::SpatialRecordManager::Instance()
                 ->deleteSpatialRecordAndDelayReload();
         },
         // DeleteReloadDelay (1.5 s) at 60 frames per second, and a frame more.
         91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadAndStart();
        send("onSDNDataUpdate", "[]");
        player.Step();
        ASSERT_EQ(AppManager::CurrentAppState(), AppState::Calibration_CountFeaturePoints);
        const int loads = Halvorn::engine::SceneManager::loadCount();
        host.calls.clear();

        c.end(*this);
        for (int i = 0; i < c.frames; ++i) player.Step(1.0f / 60.0f);
        ASSERT_EQ(Halvorn::engine::SceneManager::loadCount(), loads + 1);
        const Strings names = host.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "hide_trackers"), 1) << names.size();
        // The new scene's bridge works as before.
        player.StepFrames(2);
        EXPECT_EQ(host.names().back(), "device_list");
    }
}

TEST_F(RackSceneTest, DestroyingTheAppManagerHidesTrackersAndLeavesNoHandlerOnTheBridge) {
    loadAndStart();
    host.calls.clear();  // the device-list request
    Halvorn::engine::Object::DestroyImmediate(&AppManager::Instance()->gameObject());
    EXPECT_EQ(host.names(), Strings{"hide_trackers"});
    EXPECT_FALSE(AppManager::IsInitialized());

    Halvorn::engine::LogCapture cap;
    send("onSDNDataUpdate", "late list");  // the bridge lives on: nothing may reach the old latch
    send("setPlexaPlayerIO", "reset_ar");
    EXPECT_FALSE(cap.contains("late list"));
    EXPECT_EQ(Halvorn::engine::SceneManager::loadCount(), 1);
}

TEST_F(RackSceneTest, CameraAndMidScreenPoint) {
    load();
    Halvorn::engine::Camera* camera = AppManager::Camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera, Halvorn::engine::Camera::main());
    EXPECT_EQ(camera->gameObject().name(), RackScene::ARCameraObjectName);

    Halvorn::engine::Screen::SetResolution(1081, 2340);
    EXPECT_FLOAT_EQ(AppManager::MidScreenPoint().x, 540.5f);
    EXPECT_FLOAT_EQ(AppManager::MidScreenPoint().y, 1170.0f);
}

TEST_F(RackSceneTest, WaitUntilReadyEndsOnceReady) {
    load();
    struct Waiter : Halvorn::engine::Component {
        bool done = false;
        Halvorn::engine::Routine run() {
            co_await AppManager::WaitUntilReady();
            done = true;
        }
    };
    auto* waiter = Halvorn::engine::GameObject::Create("waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->run());
    player.Step();
    EXPECT_FALSE(waiter->done);
    player.StepFrames(2);
    EXPECT_TRUE(waiter->done);
}

}  // namespace
