// Misuse of the C interface by a host: calls from inside the module's callbacks, steps that are
// not a time, a message queue filled faster than frames take it.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bindings/halvorn_ar.h"
#include "engine/core/Component.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

namespace {

constexpr const char* Rack = "VazizuvIRScene";
constexpr const char* Ap = "APRFARScene";
constexpr const char* Bridge = "NativeComManager";

// A host whose upstream callback runs `onRequest` for each request.
struct Host {
    // Kept here, not in the fixture, so that a callback handed only the host can call back into
    // the module. Tests that destroy the module must update it for TearDown.
    halvorn_module* module = nullptr;
    std::vector<std::string> requests;
    std::function<void(const std::string&)> onRequest;

    static void Receive(void* self, const char* name, const char*) {
        auto* host = static_cast<Host*>(self);
        // Recorded before the hook runs, so the request counts even if the hook itself calls into
        // the module.
        host->requests.emplace_back(name);
        if (host->onRequest) host->onRequest(name);
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& r : requests) n += r == name;
        return n;
    }
};

// A scene object that tells the log as it goes.
struct LogsWhenDestroyed : Halvorn::engine::Component {
    // Guarantees at least one log callback while the scene goes, whatever else the scene does at
    // that point.
    void OnDestroy() override { Halvorn::engine::Debug::Log("going"); }
};

class HalvornMisuseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.module = halvorn_create();
        ASSERT_NE(host.module, nullptr);
        ASSERT_EQ(halvorn_set_upstream_callback(host.module, &Host::Receive, &host), HALVORN_OK);
        ASSERT_EQ(halvorn_set_log_callback(host.module, &Log, nullptr), HALVORN_OK);
    }
    void TearDown() override { halvorn_destroy(host.module); }
    static void Log(void*, halvorn_log_level, const char*) {}

    void steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(halvorn_step(host.module, 1.0f / 60.0f), HALVORN_OK);
    }

    Host host;
};

TEST_F(HalvornMisuseTest, CallsFromACallbackThatWouldRunFramesAreRefused) {
    std::vector<halvorn_result> nested;
    // Stays at -1 if the callback never runs, which the check after the steps catches.
    int64_t framesInCallback = -1;
    host.onRequest = [&](const std::string& name) {
        if (name != "device_list") return;
        // The device list is requested during a step, so everything below is called from inside a
        // running frame.
        framesInCallback = Halvorn::engine::Time::frameCount();
        nested.push_back(halvorn_step(host.module, 1.0f / 60.0f));
        // The step after this one is asked again on purpose: a refused load must not leave the
        // module in a state where a nested frame would run.
        nested.push_back(halvorn_load_scene(host.module, Ap));
        nested.push_back(halvorn_step(host.module, 1.0f / 60.0f));
        nested.push_back(halvorn_run_realtime(host.module, 0.1));
        // Replacing the receiver would pull it away while it is being called.
        nested.push_back(halvorn_set_upstream_callback(host.module, nullptr, nullptr));
        nested.push_back(halvorn_set_asset_path(host.module, ""));
        // The thread-safe calls stay allowed.
        nested.push_back(halvorn_send_message(host.module, Bridge, "onSDNDataUpdate", "[]"));
    };
    ASSERT_EQ(halvorn_load_scene(host.module, Rack), HALVORN_OK);
    steps(3);
    ASSERT_GE(framesInCallback, 0);
    // In the order of the calls above: six refusals, then OK for the message, which is merely
    // queued.
    EXPECT_EQ(nested, (std::vector<halvorn_result>{HALVORN_NOT_AVAILABLE, HALVORN_NOT_AVAILABLE,
                                                   HALVORN_NOT_AVAILABLE, HALVORN_NOT_AVAILABLE,
                                                   HALVORN_NOT_AVAILABLE, HALVORN_NOT_AVAILABLE,
                                                   HALVORN_OK}));
    EXPECT_EQ(Halvorn::engine::Time::frameCount(), 3);  // no frame ran inside a frame
    steps(2);                                           // the rack scene is still the one loaded
    // The other scene polls for this, so a count of zero shows that the refused load was not
    // carried out later either.
    EXPECT_EQ(host.count("fetch_ap_info"), 0);
}

TEST_F(HalvornMisuseTest, DestroyFromACallbackHappensWhenTheStepReturns) {
    bool destroyed = false;
    host.onRequest = [&](const std::string& name) {
        // The flag keeps the hook from acting again, including for the second module, whose scene
        // also asks for a device list.
        if (name != "device_list" || destroyed) return;
        halvorn_destroy(host.module);
        // Set before the outer step has returned, so the loop below ends without touching a module
        // that is about to go.
        destroyed = true;
        // The module lives on until the step returns; what follows is refused, not run.
        EXPECT_EQ(halvorn_step(host.module, 1.0f / 60.0f), HALVORN_NOT_AVAILABLE);
        EXPECT_EQ(halvorn_load_scene(host.module, Rack), HALVORN_NOT_AVAILABLE);
        halvorn_destroy(host.module);  // asked twice: still once
    };
    ASSERT_EQ(halvorn_load_scene(host.module, Rack), HALVORN_OK);
    // The step that runs the callback must itself still return OK; after it the old pointer may
    // not be used, hence the test of `destroyed` in the condition.
    for (int i = 0; i < 5 && !destroyed; ++i)
        ASSERT_EQ(halvorn_step(host.module, 1.0f / 60.0f), HALVORN_OK);
    ASSERT_TRUE(destroyed);
    // Gone: another module can be made.
    halvorn_module* next = halvorn_create();
    // Only one module can exist, so getting a new one proves that the postponed destruction took
    // place.
    ASSERT_NE(next, nullptr);
    // Hands the new module to steps() and TearDown in place of the dead pointer.
    host.module = next;
    EXPECT_EQ(halvorn_load_scene(next, Rack), HALVORN_OK);
    steps(3);
}

TEST_F(HalvornMisuseTest, CallbacksDuringTheModulesOwnDestructionCannotRunFrames) {
    std::vector<halvorn_result> during;
    ASSERT_EQ(halvorn_load_scene(host.module, Rack), HALVORN_OK);
    // Runs the start-up first, while no hook is set, so that only calls made during destruction
    // are collected below.
    steps(5);
    Halvorn::engine::GameObject::Create("Goes with the scene")->AddComponent<LogsWhenDestroyed>();
    // Whatever the scene still tells the host while it goes (requests, log lines), nothing runs
    // from there.
    ASSERT_EQ(halvorn_set_log_callback(
                  host.module,
                  [](void* self, halvorn_log_level, const char*) {
                      // Log lines are passed to the same hook as requests, so either kind of
                      // callback tries to run a frame.
                      auto* h = static_cast<Host*>(self);
                      if (h->onRequest) h->onRequest("log");
                  },
                  &host),
              HALVORN_OK);
    host.onRequest = [&](const std::string&) {
        during.push_back(halvorn_step(host.module, 1.0f / 60.0f));
        // Asks for destruction while it is already under way; this must neither start it again nor
        // free the module twice.
        halvorn_destroy(host.module);
    };
    halvorn_destroy(host.module);
    host.module = nullptr;
    // Without this, the loop below would pass when no callback came at all.
    ASSERT_FALSE(during.empty());
    for (halvorn_result r : during) EXPECT_EQ(r, HALVORN_NOT_AVAILABLE);
    // The new module is given no callbacks, so the hook, which refers to locals of this test, is
    // not called when TearDown destroys it.
    EXPECT_NE((host.module = halvorn_create()), nullptr);
}

TEST_F(HalvornMisuseTest, StepsThatAreNotATimeAreRefusedAndLongOnesClamped) {
    ASSERT_EQ(halvorn_load_scene(host.module, Ap), HALVORN_OK);
    steps(10);
    const int64_t frames = Halvorn::engine::Time::frameCount();
    // NaN is neither below zero nor above a limit, so plain comparisons can let it through.
    // -FLT_MIN is a tiny negative value that a check with a tolerance would miss.
    for (float bad : {INFINITY, -INFINITY, NAN, -1.0f, -FLT_MIN})
        EXPECT_EQ(halvorn_step(host.module, bad), HALVORN_INVALID_ARGUMENT) << bad;
    EXPECT_EQ(Halvorn::engine::Time::frameCount(), frames);
    EXPECT_EQ(halvorn_run_realtime(host.module, INFINITY), HALVORN_INVALID_ARGUMENT);

    const double before = Halvorn::engine::Time::time();
    // A long but believable pause, 60 s, is shortened the same way as absurd values, and the call
    // still succeeds.
    for (float huge : {1e30f, FLT_MAX, 60.0f}) {
        EXPECT_EQ(halvorn_step(host.module, huge), HALVORN_OK) << huge;
        EXPECT_FLOAT_EQ(Halvorn::engine::Time::unscaledDeltaTime(), HALVORN_MAX_FRAME_SECONDS);
    }
    // Three shortened steps advance the clock by three times the maximum, not by the seconds asked
    // for; the tolerance covers float rounding.
    EXPECT_NEAR(Halvorn::engine::Time::time() - before, 3 * HALVORN_MAX_FRAME_SECONDS, 1e-5);
    // The AP info poll keeps its pace: one request in 5 s, not one a frame.
    const int polls = host.count("fetch_ap_info");
    // 300 steps of 1/60 s make 5 s. Had the long steps piled up overdue polls, more than one would
    // come out here.
    steps(300);
    EXPECT_LE(host.count("fetch_ap_info") - polls, 1);
}

TEST_F(HalvornMisuseTest, AFullMessageQueueSaysSoUntilTheNextFrameTakesIt) {
    ASSERT_EQ(halvorn_load_scene(host.module, Rack), HALVORN_OK);
    // Four of these fill the limit exactly by payload alone, so the object and method names are
    // what pushes the fourth over it.
    const std::string list(HALVORN_MESSAGE_QUEUE_BYTES / 4, ' ');
    int queued = 0;
    halvorn_result r = HALVORN_OK;
    while ((r = halvorn_send_message(host.module, Bridge, "onSDNDataUpdate", list.c_str())) ==
           HALVORN_OK)
        ++queued;
    EXPECT_EQ(r, HALVORN_QUEUE_FULL);
    EXPECT_EQ(queued, 3);  // the names count too: a fourth does not fit
    // One frame empties the queue, so the same message fits again.
    steps(1);
    EXPECT_EQ(halvorn_send_message(host.module, Bridge, "onSDNDataUpdate", list.c_str()),
              HALVORN_OK);
    // This text with its names exceeds the limit even in an empty queue. It gets a different code
    // from QUEUE_FULL because trying again after a frame could not help.
    const std::string tooLarge(HALVORN_MESSAGE_QUEUE_BYTES, ' ');
    EXPECT_EQ(halvorn_send_message(host.module, Bridge, "onSDNDataUpdate", tooLarge.c_str()),
              HALVORN_INVALID_ARGUMENT);
}

}  // namespace
