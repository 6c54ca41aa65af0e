// The C interface, used the way a host uses it: through halvorn_ar.h only (the engine is read
// back only to check what the interface did).

#include "bindings/halvorn_ar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/CrashReporting.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/HostInterop.hpp"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// Records what the module sends. Its address is the callbacks' `self`, so it has to outlive the
// module; the fixture destroys the module in TearDown, while this member still exists.
struct Host {
    std::vector<std::pair<std::string, std::string>> requests;
    std::vector<std::pair<halvorn_log_level, std::string>> log;
    bool sawNullPayload = false;

    static void Receive(void* self, const char* name, const char* payload) {
        auto* host = static_cast<Host*>(self);
        // Building a std::string from null is undefined, so a null payload is noted and replaced
        // by a marker that tests can tell from an empty one.
        if (payload == nullptr) host->sawNullPayload = true;
        host->requests.emplace_back(name, payload ? payload : "<null>");
    }
    static void Log(void* self, halvorn_log_level level, const char* text) {
        static_cast<Host*>(self)->log.emplace_back(level, text);
    }
    // Compares the whole text at whatever level it was logged; part of a line does not match.
    bool logged(const std::string& text) const {
        for (const auto& l : log)
            if (l.second == text) return true;
        return false;
    }
};

constexpr const char* Rack = "VazizuvIRScene";
constexpr const char* Bridge = "NativeComManager";

// A module with a recording host; destroyed (scene teardown included) at the end of each test.
class HalvornArTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module = halvorn_create();
        ASSERT_NE(module, nullptr);
        ASSERT_EQ(halvorn_set_upstream_callback(module, &Host::Receive, &host), HALVORN_OK);
        ASSERT_EQ(halvorn_set_log_callback(module, &Host::Log, &host), HALVORN_OK);
    }
    // The host can still receive requests during this call, since the scene is torn down in it.
    // Tests that destroy the module themselves set the pointer to null or to a new module, so
    // nothing is destroyed twice.
    void TearDown() override { halvorn_destroy(module); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(halvorn_step(module, 1.0f / 60.0f), HALVORN_OK);
    }
    std::string metadata(const char* key) {
        char buffer[64];
        // A negative result means the key is absent, and the buffer is then not read. A value
        // longer than 63 characters would come back cut short.
        const ptrdiff_t n = halvorn_crash_metadata(module, key, buffer, sizeof buffer);
        return n < 0 ? "<none>" : std::string(buffer);
    }

    Host host;
    halvorn_module* module = nullptr;
};

TEST_F(HalvornArTest, OneModuleAtATime) {
    // The fixture already holds the one module allowed, so a second is refused until that one is
    // destroyed.
    EXPECT_EQ(halvorn_create(), nullptr);
    halvorn_destroy(module);
    module = halvorn_create();
    EXPECT_NE(module, nullptr);
    halvorn_destroy(nullptr);  // ignored
}

TEST_F(HalvornArTest, RackSceneRunsItsStartUpAgainstTheHost) {
    ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK);
    steps(3);
    EXPECT_EQ(metadata("arClientVersion"), "1.12.0.1");
    EXPECT_EQ(metadata("appType"), "vazizuvir");
    EXPECT_TRUE(host.logged("Switched AppState from None to: FetchingDeviceList"));

    // Cleared so that the checks below see only what the device list sets off, not the requests
    // made at start-up.
    host.requests.clear();
    ASSERT_EQ(halvorn_send_message(module, Bridge, "onSDNDataUpdate", "[]"), HALVORN_OK);
    EXPECT_THAT(host.requests, IsEmpty());  // queued until the next frame
    steps(2);
    EXPECT_THAT(host.requests, Contains(Pair("show_trackers", "")));
    EXPECT_FALSE(host.sawNullPayload);
    EXPECT_TRUE(host.logged(
        "Switched AppState from FetchingDeviceList to: Calibration_CountFeaturePoints"));
}

TEST_F(HalvornArTest, DestroyingTheModuleHidesTheTrackersOfTheRackScene) {
    ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK);
    steps(2);
    // Brings the scene to the state where trackers are shown; the ASSERT below makes sure of it,
    // since hiding them at the end would otherwise prove little.
    ASSERT_EQ(halvorn_send_message(module, Bridge, "onSDNDataUpdate", "[]"), HALVORN_OK);
    steps(2);
    ASSERT_THAT(host.requests, Contains(Pair("show_trackers", "")));
    host.requests.clear();

    halvorn_destroy(module);
    // TearDown destroys whatever this pointer holds, and null is ignored.
    module = nullptr;
    // Exactly one request is allowed, and it arrives inside halvorn_destroy, without another step.
    EXPECT_THAT(host.requests, ElementsAre(Pair("hide_trackers", "")));
}

TEST_F(HalvornArTest, FocusChangesReachTheSceneInTheNextFrame) {
    ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK);
    steps(2);
    host.requests.clear();
    ASSERT_EQ(halvorn_set_focus(module, 0), HALVORN_OK);
    // The call only leaves the change for the next frame, so the scene's code runs inside
    // halvorn_step and not in the middle of the host's call.
    EXPECT_THAT(host.requests, IsEmpty());
    steps(1);
    EXPECT_THAT(host.requests, ElementsAre(Pair("hide_trackers", "")));
}

TEST_F(HalvornArTest, MessagesMayBeSentFromAnotherThread) {
    ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK);
    steps(2);
    std::thread sender([this] {
        halvorn_send_message(module, Bridge, "setPlexaPlayerIO", "bogus ");
        halvorn_set_focus(module, 0);
    });
    // Joined before the step, so both calls are queued by then and the host's vectors are touched
    // by one thread at a time.
    sender.join();
    steps(1);
    // The trailing space survives: the payload reaches the scene unchanged.
    EXPECT_TRUE(host.logged("Invalid State: bogus "));
    EXPECT_THAT(host.requests, Contains(Pair("hide_trackers", "")));
}

TEST_F(HalvornArTest, QuitAndUnloadAreReportedAndEndARealtimeRun) {
    ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK);
    steps(1);
    EXPECT_EQ(halvorn_requests(module), 0);
    halvorn_send_message(module, Bridge, "setPlexaPlayerIO", "unload_ar");
    halvorn_send_message(module, Bridge, "setPlexaPlayerIO", "quit_ar");
    steps(1);
    // Both messages are handled in one frame and their flags add up; the later one does not
    // replace the earlier.
    EXPECT_EQ(halvorn_requests(module), HALVORN_REQUEST_QUIT | HALVORN_REQUEST_UNLOAD);
    const int64_t frames = Halvorn::engine::Time::frameCount();
    // The requests made above are still pending, and they end the run before its first frame, so
    // the frame count stays as it was.
    ASSERT_EQ(halvorn_run_realtime(module, 0.0), HALVORN_OK);  // returns without a frame
    EXPECT_EQ(Halvorn::engine::Time::frameCount(), frames);
}

TEST_F(HalvornArTest, ArgumentErrors) {
    // A name that is not registered has its own code, apart from the one for a null name or
    // module.
    EXPECT_EQ(halvorn_load_scene(module, "NoSuchScene"), HALVORN_UNKNOWN_SCENE);
    EXPECT_EQ(halvorn_load_scene(module, nullptr), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_load_scene(nullptr, Rack), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_send_message(module, Bridge, "onSDNDataUpdate", nullptr),
              HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_send_message(module, nullptr, "onSDNDataUpdate", ""),
              HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_step(module, -1.0f), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_step(nullptr, 0.0f), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_set_focus(nullptr, 1), HALVORN_INVALID_ARGUMENT);
    EXPECT_EQ(halvorn_run_realtime(module, -1.0), HALVORN_INVALID_ARGUMENT);
    // Functions without a result code answer a null module with a neutral value: 0 for the request
    // flags, -1 for metadata.
    EXPECT_EQ(halvorn_requests(nullptr), 0);
    EXPECT_EQ(halvorn_crash_metadata(nullptr, "appType", nullptr, 0), -1);
    EXPECT_EQ(halvorn_crash_metadata(module, nullptr, nullptr, 0), -1);
    EXPECT_EQ(halvorn_set_java_upstream(module, nullptr, nullptr), HALVORN_INVALID_ARGUMENT);
}

TEST_F(HalvornArTest, BothScenesAreRegisteredAndAMessageToAMissingObjectIsLoggedAndDropped) {
    ASSERT_EQ(halvorn_load_scene(module, "APRFARScene"), HALVORN_OK);
    EXPECT_EQ(Halvorn::engine::SceneManager::activeSceneName(), "APRFARScene");
    // The missing object comes to light when the frame delivers the message, so the log line is
    // looked for after a step.
    halvorn_send_message(module, "NoSuchObject", "onSDNDataUpdate", "[]");
    steps(1);
    EXPECT_TRUE(host.logged("Host message dropped: no active object named 'NoSuchObject'"));
    ASSERT_EQ(halvorn_load_scene(module, Rack), HALVORN_OK);
    EXPECT_EQ(Halvorn::engine::SceneManager::activeSceneName(), Rack);
}

TEST_F(HalvornArTest, UpstreamCallbackStandsForTheHostMethodOnly) {
    using Halvorn::engine::HostInterop;
    EXPECT_TRUE(HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "receive", "a", "").ok);
    // What C strings cannot carry fails instead of arriving cut short.
    const auto nul =
        HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "receive", "a", {"x\0y", 3});
    EXPECT_FALSE(nul.ok);
    EXPECT_FALSE(HostInterop::CallStaticVoid("com.qz.ar.Other", "receive", "a", "").ok);
    EXPECT_FALSE(HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "other", "a", "").ok);
    // Only the first call matched both class and method and could be carried over, so it alone
    // reached the host.
    EXPECT_THAT(host.requests, ElementsAre(Pair("a", "")));

    // Without a receiver, requests fail (the sender logs them).
    ASSERT_EQ(halvorn_set_upstream_callback(module, nullptr, nullptr), HALVORN_OK);
    EXPECT_FALSE(HostInterop::CallStaticVoid("com.qz.ar.ArPlexaBridge", "receive", "a", "").ok);
    halvorn_destroy(module);
    module = halvorn_create();
    // The backend is process-wide state, so this shows that destroying the module takes it away
    // and a new module does not inherit it.
    EXPECT_FALSE(HostInterop::HasBackend());  // the module's receiver went with it
}

TEST_F(HalvornArTest, CrashMetadataCopiesOutLikeSnprintf) {
    Halvorn::engine::CrashReporting::SetUserMetadata("arClientVersion", "1.12.0.1");
    Halvorn::engine::CrashReporting::SetUserMetadata("appType", "vazizuvir");

    // Filled with a non-zero character so that a missing terminator would show.
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    // The result is the full length, 8, whatever fits: five bytes take "1.12" and the terminator.
    // A host can therefore ask with size 0 first and then allocate the result plus one.
    EXPECT_EQ(halvorn_crash_metadata(module, "arClientVersion", buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "1.12");  // cut short, still terminated
    EXPECT_EQ(halvorn_crash_metadata(module, "arClientVersion", nullptr, 0), 8);
    char exact[9];
    EXPECT_EQ(halvorn_crash_metadata(module, "arClientVersion", exact, sizeof exact), 8);
    EXPECT_STREQ(exact, "1.12.0.1");
    EXPECT_EQ(halvorn_crash_metadata(module, "missing", exact, sizeof exact), -1);

    ASSERT_EQ(halvorn_crash_metadata_count(module), 2u);
    char key[32];
    // Keys are listed in the order they were set; sorted by name, "appType" would come first. The
    // result is again the key's length without the terminator.
    EXPECT_EQ(halvorn_crash_metadata_key(module, 0, key, sizeof key), 15);
    EXPECT_STREQ(key, "arClientVersion");
    EXPECT_EQ(halvorn_crash_metadata_key(module, 1, key, sizeof key), 7);
    EXPECT_STREQ(key, "appType");
    // Valid indices run from 0 to count - 1, so with two keys index 2 is the first one refused.
    EXPECT_EQ(halvorn_crash_metadata_key(module, 2, key, sizeof key), -1);

    // A new module starts without the old one's metadata.
    halvorn_destroy(module);
    module = halvorn_create();
    EXPECT_EQ(halvorn_crash_metadata_count(module), 0u);
}

}  // namespace
