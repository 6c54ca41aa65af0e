// The module's own requests reaching a Java host through the C interface's JNI receiver.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bindings/halvorn_ar.h"
#include "engine/platform/HostInterop.hpp"
#include "tests/bindings/jni/TestJvm.hpp"

using ::testing::ElementsAre;

namespace {

TEST(JavaUpstream, RackSceneRequestsReachTheJavaHostClass) {
    JNIEnv* env = TestJvm::env();
    jobject loader = TestJvm::newCountingLoader(env);
    halvorn_module* module = halvorn_create();
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(halvorn_set_java_upstream(module, TestJvm::vm(), loader), HALVORN_OK);
    ASSERT_EQ(halvorn_load_scene(module, "VazizuvIRScene"), HALVORN_OK);
    for (int i = 0; i < 3; ++i) halvorn_step(module, 1.0f / 60.0f);
    TestJvm::takeReceived(env, loader);

    halvorn_send_message(module, "NativeComManager", "onSDNDataUpdate", "[]");
    halvorn_step(module, 1.0f / 60.0f);
    halvorn_step(module, 1.0f / 60.0f);
    halvorn_set_focus(module, 0);
    // Frames run on a thread the VM did not start: the class comes through the captured loader.
    std::thread frameThread([module] { halvorn_step(module, 1.0f / 60.0f); });
    frameThread.join();

    // The tracker requests in order (other requests of the scene may come between them).
    const std::vector<std::u16string> received = TestJvm::takeReceived(env, loader);
    std::vector<std::u16string> trackers;
    for (size_t i = 0; i + 1 < received.size(); i += 2)
        if (received[i] == u"show_trackers" || received[i] == u"hide_trackers") {
            trackers.push_back(received[i]);
            trackers.push_back(received[i + 1]);
        }
    EXPECT_THAT(trackers, ElementsAre(u"show_trackers", u"", u"hide_trackers", u""));
    EXPECT_FALSE(env->ExceptionCheck());
    halvorn_destroy(module);
    EXPECT_FALSE(Halvorn::engine::HostInterop::HasBackend());
}

}  // namespace
