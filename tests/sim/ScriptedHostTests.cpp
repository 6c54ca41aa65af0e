/*
 * Plays the phone app's side against the module and checks the answers, the refusals and the
 * transcript that ScriptedHost keeps. A request goes out through HostInterop, is recorded by the
 * host and, if an answer is configured, is answered through an entry point on the object
 * NativeComManager once the player steps. The tests use either a small recording component or the
 * real rack scene as the receiver. The last test needs none of this and checks just how transcript
 * entries are written as text.
 */
#include "sim/ScriptedHost.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/platform/HostInterop.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/scene/RackScene.hpp"

using Halvorn::Sim::ScriptedHost;
using Halvorn::Sim::Transcript;
using Halvorn::VazizuvIR::AppManager;
using Halvorn::VazizuvIR::RackScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Kind = Transcript::Kind;

// A bridge stand-in: records what reaches its "onSDNDataUpdate" entry point.
class RecordingBridge : public Halvorn::engine::Component {
  public:
    std::vector<std::string> received;
    void Awake() override {
        // The function keeps a pointer to this component, so it may be called only while the
        // component lives.
        RegisterEntryPoint("onSDNDataUpdate",
                           [this](const std::string& s) { received.push_back(s); });
    }
};

// Uses the one class and method pair that the host accepts; the test of refusals makes its calls
// directly, with other pairs.
Halvorn::engine::HostCallResult request(std::string_view name, std::string_view payload) {
    return Halvorn::engine::HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "receive", name,
                                                        payload);
}

// "kind: text" of every entry, payloads left out.
std::vector<std::string> summary(const Transcript& t) {
    // Keeps the recorded order, which is what the reload test looks at.
    std::vector<std::string> out;
    for (const auto& e : t.entries())
        out.push_back(std::string(Transcript::KindLabel(e.kind)) + ": " + e.text);
    return out;
}

// The app manager has state shared across the process, so it is cleared on both sides of a test.
// The destructor body runs before the members are destroyed, which means the second reset happens
// while player and host still exist.
class ScriptedHostTest : public ::testing::Test {
  protected:
    ScriptedHostTest() { AppManager::ResetSharedState(); }
    ~ScriptedHostTest() override { AppManager::ResetSharedState(); }

    Halvorn::engine::Player player;
    Transcript transcript;
    // Built from the two members above and therefore declared after them; destruction runs the
    // other way round, host first.
    ScriptedHost host{player, transcript};
};

TEST_F(ScriptedHostTest, AnswersARequestThroughTheBridgeInTheNextFrame) {
    // The object's name matters: answers are addressed to NativeComManager, as the recorded text
    // below shows.
    auto* bridge =
        Halvorn::engine::GameObject::Create("NativeComManager")->AddComponent<RecordingBridge>();
    host.Answer("device_list", "onSDNDataUpdate", R"([{"mac":"aa"}])");

    EXPECT_TRUE(request("device_list", R"({"models":[]})").ok);
    EXPECT_TRUE(request("show_trackers", "").ok);  // no answer configured
    // Nothing arrives inside the request call itself; the answer waits for the next step.
    EXPECT_TRUE(bridge->received.empty());
    player.Step();
    EXPECT_THAT(bridge->received, ElementsAre(R"([{"mac":"aa"}])"));

    // Two requests and one answer. The answer stands right behind its own request, ahead of
    // show_trackers, although the bridge receives it only after both calls.
    ASSERT_EQ(transcript.entries().size(), 3u);
    const auto& e = transcript.entries();
    EXPECT_EQ(e[0].kind, Kind::ToHost);
    EXPECT_EQ(e[0].text, "device_list");
    EXPECT_EQ(e[0].payload, R"({"models":[]})");
    EXPECT_EQ(e[1].kind, Kind::ToModule);
    EXPECT_EQ(e[1].text, "NativeComManager.onSDNDataUpdate");
    EXPECT_EQ(e[1].payload, R"([{"mac":"aa"}])");
    EXPECT_EQ(e[2].text, "show_trackers");
    EXPECT_EQ(e[2].payload, "");  // an empty payload is recorded as such
    EXPECT_EQ(host.requestCount("device_list"), 1);
    // A name that was never requested counts as 0.
    EXPECT_EQ(host.requestCount("spatial_record"), 0);
}

TEST_F(ScriptedHostTest, RefusesOtherHostMethodsAndRecordsTheAttempt) {
    const auto r =
        Halvorn::engine::HostInterop::CallStaticVoid("com.qz.ar.Other", "receive", "x", "");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("com.qz.ar.Other.receive"));
    // The right class with a wrong method is refused as well.
    EXPECT_FALSE(
        Halvorn::engine::HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "send", "x", "")
            .ok);
    ASSERT_EQ(transcript.entries().size(), 2u);
    EXPECT_THAT(transcript.entries()[0].text, HasSubstr("refused"));
    // A refused call leaves an entry in the transcript but does not count as a request.
    EXPECT_EQ(host.requestCount("x"), 0);
}

TEST_F(ScriptedHostTest, AnswerFromAMissingFileFails) {
    std::string error;
    EXPECT_FALSE(
        host.AnswerFromFile("device_list", "onSDNDataUpdate", "/nonexistent/list.json", error));
    EXPECT_THAT(error, HasSubstr("/nonexistent/list.json"));
}

TEST_F(ScriptedHostTest, RecordsTheRackSceneStartUpAndFollowsTheAppManagerAcrossAReload) {
    // The scene is loaded by name, so it has to be registered first.
    RackScene::Register();
    ASSERT_TRUE(Halvorn::engine::SceneManager::LoadScene(std::string(RackScene::Name)));
    // Comes between the load and the first step, so that the very first change, out of None, is in
    // the record.
    host.Refresh();
    player.StepFrames(3);
    // No answer is configured in this test, so the device list is sent by hand; an empty list is
    // enough to move the module on to calibration.
    host.Send("onSDNDataUpdate", "[]");
    player.StepFrames(2);
    EXPECT_THAT(transcript.texts(Kind::State),
                ElementsAre("None -> FetchingDeviceList",
                            "FetchingDeviceList -> Calibration_CountFeaturePoints"));
    EXPECT_EQ(host.requestCount("show_trackers"), 1);

    // "reset_ar" reloads the scene: the new app manager's changes are recorded too.
    host.Send("setPlexaPlayerIO", "reset_ar");
    player.StepFrames(3);
    // One load by the test itself and one caused by reset_ar.
    EXPECT_EQ(transcript.texts(Kind::Scene), std::vector<std::string>(2, "VazizuvIRScene loaded"));
    // The list ends at FetchingDeviceList because no device list is sent after the reload.
    EXPECT_THAT(transcript.texts(Kind::State),
                ElementsAre("None -> FetchingDeviceList",
                            "FetchingDeviceList -> Calibration_CountFeaturePoints",
                            "None -> FetchingDeviceList"));
    // The new scene's first state change comes after its load (followed by its device-list
    // request).
    const auto s = summary(transcript);
    // Searching from the back finds the later of the two loads. That it is not the very last entry
    // shows that something was recorded after it.
    const auto secondLoad = std::find(s.rbegin(), s.rend(), "scene: VazizuvIRScene loaded");
    // Guards the subtraction below, which would wrap around for fewer than two entries.
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[s.size() - 2], "state: None -> FetchingDeviceList");
    EXPECT_EQ(s.back(), "module -> host: device_list");
    EXPECT_NE(secondLoad, s.rbegin());
}

TEST(TranscriptFormat, QuotesPayloadsOnOneLineAndCutsThemAtCharacterBoundaries) {
    struct Case {
        std::string text;
        size_t max;
        std::string quoted;
    };
    // A limit of 0 means no limit, and a text exactly as long as the limit is not marked as cut.
    // The emoji fills bytes 2 to 5 of 7: a limit of 4 falls inside it and goes back to "ab", while
    // a limit of 6 ends right behind it and keeps it.
    const std::vector<Case> cases = {
        {"", 0, R"("")"},
        {"a\"b\\c\nd\te\x01", 0, R"("a\"b\\c\nd\te\u0001")"},
        {"0123456789", 4, R"("0123"... (10 bytes))"},
        {"0123", 4, R"("0123")"},
        // "ab" then a 4-byte character: a cut inside it leaves the whole character out.
        {"ab\xF0\x9F\x98\x80z", 4, R"("ab"... (7 bytes))"},
        {"ab\xF0\x9F\x98\x80z", 6, "\"ab\xF0\x9F\x98\x80\"... (7 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Transcript::Quote(c.text, c.max), c.quoted) << c.text;

    Transcript::Entry e;
    e.time = 1.5;
    e.frame = 90;
    e.kind = Kind::ToHost;
    e.text = "show_trackers";
    e.payload = "";
    // Time is padded to eight characters with three decimals, and the frame number is filled up on
    // its right, so that entries line up. An empty payload still shows, as a pair of quotes.
    EXPECT_EQ(Transcript::Format(e), R"([   1.500s #90   ] module -> host show_trackers "")");
}

}  // namespace
