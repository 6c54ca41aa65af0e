// The host bridge: entry points by name, control actions, event snapshots and upstream calls.
#include <gtest/gtest.h>

#include "common/AndroidBridge.hpp"
#include "common/NativeComManagerBase.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "tests/common/HostRecorder.hpp"

#include <string>
#include <vector>

using Halvorn::AR::Common::NativeComManagerBase;

namespace {

// Two empty classes over the same base: the tests need distinct types to show that the slot
// belongs to the base, and the class name turns up in the error text.
class RackLikeBridge : public NativeComManagerBase {};
class ApLikeBridge : public NativeComManagerBase {};

// Members are built in this order and destroyed in reverse: the player exists before the object is
// created, and the recorder gives the backend back before the player goes away.
struct BridgeTest : ::testing::Test {
    Halvorn::engine::Player player;
    halvorn_test::HostRecorder host;
    // This name is the address that messages are delivered to; the by-name tests below fail if it
    // changes.
    Halvorn::engine::GameObject* object = Halvorn::engine::GameObject::Create("NativeComManager");
    RackLikeBridge* bridge = object->AddComponent<RackLikeBridge>();
};

// The payloads are chosen to expose any trimming, parsing or dropping on the way: padded text, an
// empty string and text that is not JSON must all arrive as sent.
TEST_F(BridgeTest, EntryPointsReachedByNameHandTheTextOnUnchanged) {
    std::vector<std::string> sdn, spatial, ap;
    bridge->OnSDNDataUpdate.Subscribe([&](const std::string& s) { sdn.push_back(s); });
    bridge->OnSpatialRecordUpdate.Subscribe([&](const std::string& s) { spatial.push_back(s); });
    bridge->OnAPInforUpdate.Subscribe([&](const std::string& s) { ap.push_back(s); });

    EXPECT_TRUE(player.DeliverMessage("NativeComManager", "onSDNDataUpdate", " [1, 2] "));
    EXPECT_TRUE(player.DeliverMessage("NativeComManager", "onSpatialRecordUpdate", ""));
    // A posted message has no result to check here, so the test runs a frame before it looks at
    // what arrived.
    player.PostMessage("NativeComManager", "onAPInfoUpdate", "not json");
    player.Step();

    EXPECT_EQ(sdn, std::vector<std::string>{" [1, 2] "});
    EXPECT_EQ(spatial, std::vector<std::string>{""});
    EXPECT_EQ(ap, std::vector<std::string>{"not json"});
    EXPECT_EQ(NativeComManagerBase::Instance(), bridge);
}

TEST_F(BridgeTest, ApInfoIsLoggedEvenWithoutSubscriber) {
    Halvorn::engine::LogCapture cap;
    bridge->onAPInfoUpdate(R"({"aps":[]})");
    // Exactly two lines are expected: a fixed label and then the raw text, logged although nobody
    // listens to the event.
    EXPECT_EQ(cap.texts(), (std::vector<std::string>{"onAPInfoUpdated", R"({"aps":[]})"}));
}

TEST_F(BridgeTest, MessagesWithoutSubscriberAreDroppedSilently) {
    Halvorn::engine::LogCapture cap;
    bridge->onSDNDataUpdate("[]");
    bridge->onSpatialRecordUpdate("{}");
    // A known action without a listener is no error either: nothing is logged, and neither
    // quitting nor unloading is requested.
    bridge->setPlexaPlayerIO("reset_ar");
    EXPECT_TRUE(cap.texts().empty());
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
    EXPECT_FALSE(Halvorn::engine::Application::unloadRequested());
}

TEST_F(BridgeTest, ControlActions) {
    int resets = 0;
    bridge->OnResetAR.Subscribe([&] { ++resets; });
    bridge->setPlexaPlayerIO("reset_ar");
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
    EXPECT_FALSE(Halvorn::engine::Application::unloadRequested());

    // Unload is tried before quit because the requests stay set: only in this order can the test
    // show that unloading does not also ask to quit.
    bridge->setPlexaPlayerIO("unload_ar");
    EXPECT_TRUE(Halvorn::engine::Application::unloadRequested());
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());

    bridge->setPlexaPlayerIO("quit_ar");
    EXPECT_TRUE(Halvorn::engine::Application::quitRequested());
    EXPECT_EQ(resets, 1);
}

// Uses no fixture, because each action gets a player and a bridge of its own, and nothing carries
// over from one action to the next.
TEST(BridgeActions, WrongCaseOrPaddedActionsAreLoggedAndIgnored) {
    for (const std::string action :
         {"Reset_ar", "RESET_AR", "reset_ar ", " reset_ar", "quit_AR", "unload_ar\n", ""}) {
        SCOPED_TRACE("action '" + action + "'");
        Halvorn::engine::Player player;
        auto* bridge =
            Halvorn::engine::GameObject::Create("NativeComManager")->AddComponent<ApLikeBridge>();
        int resets = 0;
        bridge->OnResetAR.Subscribe([&] { ++resets; });
        Halvorn::engine::LogCapture cap;
        player.DeliverMessage("NativeComManager", "setPlexaPlayerIO", action);
        // The action is logged exactly as received, so the one with a newline keeps it and the
        // empty one leaves just the prefix.
        EXPECT_EQ(cap.texts(), std::vector<std::string>{"Invalid State: " + action});
        EXPECT_EQ(resets, 0);
        EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
        EXPECT_FALSE(Halvorn::engine::Application::unloadRequested());
    }
}

// A handler that leaves the list during a delivery (as the first-device-list latch does) changes
// nothing for that delivery: every handler subscribed when the raise started is called, in order.
struct Latch {
    // Both pointers are borrowed; the bridge and the journal must outlive the subscription.
    NativeComManagerBase* bridge;
    std::vector<std::string>* journal;
    void onFirst(const std::string& s) {
        journal->push_back("latch:" + s);
        // Removal goes by the pair of object and method, so unlike the lambda handlers this one
        // needs no token.
        bridge->OnSDNDataUpdate.Unsubscribe(this, &Latch::onFirst);
    }
};

TEST_F(BridgeTest, DeliveryUsesSnapshotWhenHandlersLeaveDuringIt) {
    std::vector<std::string> journal;
    Latch latch{bridge, &journal};
    // Declared ahead of its subscription because the remover captures it by reference, while the
    // victim has to subscribe after the remover to come later in the order.
    Halvorn::engine::EventToken victim;
    bridge->OnSDNDataUpdate.Subscribe(&latch, &Latch::onFirst);
    bridge->OnSDNDataUpdate.Subscribe([&](const std::string& s) {
        journal.push_back("remover:" + s);
        bridge->OnSDNDataUpdate.Unsubscribe(victim);
    });
    victim = bridge->OnSDNDataUpdate.Subscribe(
        [&](const std::string& s) { journal.push_back("victim:" + s); });

    bridge->onSDNDataUpdate("1");
    bridge->onSDNDataUpdate("2");

    // During "1" the latch and the remover both take handlers off the list, yet the victim is
    // still called. During "2" only the remover is left, and its repeated removal of the spent
    // token has no effect.
    EXPECT_EQ(journal, (std::vector<std::string>{"latch:1", "remover:1", "victim:1", "remover:2"}));
}

// The class and method are the same for every request; the request name travels as the first
// argument and the payload as the second, even when it is empty.
TEST_F(BridgeTest, UpstreamCallsReceiveWithNameThenPayload) {
    EXPECT_TRUE(bridge->plexaSendUpstream(NativeComManagerBase::Queries::HideTrackers, ""));
    EXPECT_TRUE(bridge->plexaSendUpstream("spatial_record", R"({"items":[]})"));
    // Stops the test here if a call is missing, since the lines below index into the list.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].className, "com.qz.ar.ArPlexaBridge");
    EXPECT_EQ(host.calls[0].methodName, "receive");
    EXPECT_EQ(host.calls[0].name, "hide_trackers");
    EXPECT_EQ(host.calls[0].payload, "");
    EXPECT_EQ(host.calls[1].name, "spatial_record");
    EXPECT_EQ(host.calls[1].payload, R"({"items":[]})");
}

// A host error does not throw: the sender gets false, and the log names both the request and the
// host's reason.
TEST_F(BridgeTest, FailedUpstreamCallIsTheSendersFailure) {
    host.failWith = "class com.qz.ar.ArPlexaBridge not found";
    Halvorn::engine::LogCapture cap;
    EXPECT_FALSE(bridge->plexaSendUpstream("device_list", "[]"));
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error,
                             "Upstream request \"device_list\" failed: class "
                             "com.qz.ar.ArPlexaBridge not found"));

    // With the recorder's backend taken out, the static call underneath the bridge must report
    // failure as well.
    Halvorn::engine::HostInterop::ResetBackend();
    EXPECT_FALSE(Halvorn::AR::Common::AndroidBridge::PlexaSendUpstream("show_trackers", ""));
}

TEST_F(BridgeTest, BothBridgeClassesShareOneSlot) {
    Halvorn::engine::LogCapture cap;
    // The newcomer has a different class from the holder and is still refused, so the slot is not
    // kept per derived class.
    auto* second = Halvorn::engine::GameObject::Create("Other")->AddComponent<ApLikeBridge>();
    EXPECT_EQ(NativeComManagerBase::Instance(), bridge);
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error,
                             "Trying to instantiate a second instance of singleton class "
                             "ApLikeBridge"));
    // Immediate destruction empties the slot without a frame in between, and the second bridge,
    // which still exists, does not move into it.
    Halvorn::engine::Object::DestroyImmediate(object);
    EXPECT_EQ(NativeComManagerBase::Instance(), nullptr);
    EXPECT_FALSE(NativeComManagerBase::IsInitialized());
    (void)second;
}

// These texts are what the host receives as the request name, so changing one changes the contract
// with the host side.
TEST(Queries, RequestNames) {
    using Q = NativeComManagerBase::Queries;
    EXPECT_EQ(Q::TrackerMacPair, "tracker_mac_pair");
    EXPECT_EQ(Q::ShowTrackers, "show_trackers");
    EXPECT_EQ(Q::HideTrackers, "hide_trackers");
    EXPECT_EQ(Q::SpatialRecord, "spatial_record");
    EXPECT_EQ(Q::DeleteSpatialRecord, "delete_spatial_record");
    EXPECT_EQ(Q::SuspendAR, "suspend_ar");
    EXPECT_EQ(Q::DeviceList, "device_list");
    EXPECT_EQ(Q::FetchAPInfo, "fetch_ap_info");
}

}  // namespace
