/*
 * Runs the JNI host bridge against a real Java VM. Calls enter either through HostInterop, which
 * reaches the bridge as its installed backend, or directly through JniHostBridge. The Java host
 * class records the name and payload it is given, and the tests read that record back through the
 * same class loader the bridge captured. Some tests make the call from a thread unknown to the VM,
 * where the captured loader decides whether the class is found.
 */
#include "bindings/JniHostBridge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bindings/Utf16Text.hpp"
#include "engine/platform/HostInterop.hpp"
#include "tests/bindings/jni/TestJvm.hpp"

using Halvorn::AR::Bindings::JniHostBridge;
using Halvorn::AR::Bindings::Utf16Text;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr const char* Host = "com.qz.ar.ArPlexaBridge";

// Captures a fresh counting loader as the application's class loader and installs the JNI
// backend; every test starts with an empty record on the Java side.
class JniHostBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env = TestJvm::env();
        // A local reference is valid only in the thread that made it. The loader is kept from
        // SetUp to TearDown, so the fixture holds a global one.
        loader = env->NewGlobalRef(TestJvm::newCountingLoader(env));
        ASSERT_TRUE(JniHostBridge::Initialize(TestJvm::vm(), env, loader));
        JniHostBridge::InstallAsBackend();
        // Reading the record also asks the loader for the host class, so tests of the request
        // count must measure from a baseline and not from zero.
        TestJvm::takeReceived(env, loader);
    }
    void TearDown() override {
        // The backend is removed first, so HostInterop no longer points at the bridge when it
        // shuts down. The exception check comes after both, to catch anything they leave pending.
        Halvorn::engine::HostInterop::ResetBackend();
        JniHostBridge::Shutdown();
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteGlobalRef(loader);
    }

    std::vector<std::u16string> received() { return TestJvm::takeReceived(env, loader); }

    // Runs `body` on a new native thread, which the VM did not start and which is not attached.
    template <typename F>
    void onNativeThread(F body) {
        // Joining before the return lets the body capture the test's locals by reference and lets
        // the test read them without a lock.
        std::thread t(body);
        t.join();
    }

    JNIEnv* env = nullptr;
    jobject loader = nullptr;
};

TEST_F(JniHostBridgeTest, JavaReceivesNameAndPayloadAsTwoStringsInOrder) {
    struct Case {
        std::string name, payload;
        std::u16string expectedPayload;
    };
    // The string with the embedded NUL needs its length given, since construction from a bare
    // literal would stop at the zero: 3 + 1 + 6 = 10 units.
    const std::vector<Case> cases = {
        {"show_trackers", "", u""},
        {"device_list", R"({"models":["A-48"]})", uR"({"models":["A-48"]})"},
        {"tracker_mac_pair", "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC", u"Grüß€"},
        // 4-byte characters, which modified UTF-8 would split into surrogate triples.
        {"spatial_record", "rack \xF0\x9F\x93\xA1 \xF0\x9F\x98\x80!", u"rack 📡 😀!"},
        {"fetch_ap_info", std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10)},
    };
    for (const Case& c : cases) {
        const auto r =
            Halvorn::engine::HostInterop::CallStaticVoid(Host, "receive", c.name, c.payload);
        EXPECT_TRUE(r.ok) << c.name << ": " << r.error;
    }
    // The record is flat: call i leaves its name at 2 * i and its payload at 2 * i + 1, so the
    // fourth case sits at 6 and 7. The size is asserted first because the loop indexes without
    // checks.
    const std::vector<std::u16string> got = received();
    ASSERT_EQ(got.size(), 2 * cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(got[2 * i], Utf16Text::FromUtf8(cases[i].name));
        EXPECT_EQ(got[2 * i + 1], cases[i].expectedPayload) << cases[i].name;
        EXPECT_EQ(Utf16Text::ToUtf8(got[2 * i + 1]), cases[i].payload) << cases[i].name;
    }
}

TEST_F(JniHostBridgeTest, LooksTheHostClassUpOnEveryCall) {
    const int before = TestJvm::requestsFor(env, loader, Host);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(JniHostBridge::CallStaticVoid(Host, "receive", "hide_trackers", "").ok);
    // A class cached between calls would add fewer than three requests. The count is read before
    // received(), which goes to the same loader for the class.
    EXPECT_EQ(TestJvm::requestsFor(env, loader, Host), before + 3);
    // The slash form names the same class.
    EXPECT_TRUE(JniHostBridge::CallStaticVoid("com/qz/ar/ArPlexaBridge", "receive", "a", "b").ok);
    // Four successful calls, three in the loop and one by the slash form, leave two strings each.
    EXPECT_EQ(received().size(), 8u);
}

TEST_F(JniHostBridgeTest, MissingClassOrMethodFailsWithTheJavaDescriptionAndNothingPending) {
    struct Case {
        const char* className;
        const char* method;
        const char* description;
    };
    // The spelling "recieve" has to stay wrong, as the row needs a method that does not exist. The
    // last row differs from the others: its method is found and throws, so the message of the
    // exception is expected too.
    const Case cases[] = {
        {"com.qz.ar.NoSuchBridge", "receive", "java.lang.ClassNotFoundException"},
        {Host, "recieve", "java.lang.NoSuchMethodError"},
        {Host, "counted", "java.lang.NoSuchMethodError"},          // not void
        {Host, "instanceReceive", "java.lang.NoSuchMethodError"},  // not static
        {Host, "refuse", "java.lang.IllegalStateException: refused device_list"},
    };
    for (const Case& c : cases) {
        const auto r =
            Halvorn::engine::HostInterop::CallStaticVoid(c.className, c.method, "device_list", "");
        EXPECT_FALSE(r.ok) << c.className << "." << c.method;
        EXPECT_THAT(r.error, HasSubstr(c.description)) << c.className << "." << c.method;
        EXPECT_FALSE(env->ExceptionCheck()) << c.className << "." << c.method;
    }
    EXPECT_THAT(received(), IsEmpty());
    // The failures leave the path usable.
    EXPECT_TRUE(
        Halvorn::engine::HostInterop::CallStaticVoid(Host, "receive", "device_list", "[]").ok);
    EXPECT_THAT(received(), ElementsAre(u"device_list", u"[]"));
}

TEST_F(JniHostBridgeTest, NativeThreadFindsTheHostClassThroughTheCapturedLoader) {
    Halvorn::engine::HostCallResult result;
    // These start at the values that fail the test. An ASSERT inside the lambda leaves only the
    // lambda, so an early exit there must not look like success.
    bool plainFindClassSeesHost = true;
    jint envAfterCall = JNI_OK;
    onNativeThread([&] {
        // What a plain look-up sees from a natively attached thread: system classes only.
        JNIEnv* threadEnv = nullptr;
        ASSERT_EQ(TestJvm::vm()->AttachCurrentThread(reinterpret_cast<void**>(&threadEnv), nullptr),
                  JNI_OK);
        jclass plain = threadEnv->FindClass("com/qz/ar/ArPlexaBridge");
        plainFindClassSeesHost = plain != nullptr;
        threadEnv->ExceptionClear();
        // Detached again so that the bridge has to attach the thread itself; otherwise the GetEnv
        // below could not show that it also detaches.
        TestJvm::vm()->DetachCurrentThread();

        result = Halvorn::engine::HostInterop::CallStaticVoid(Host, "receive", "show_trackers",
                                                              "\xF0\x9F\x98\x80");
        void* e = nullptr;
        envAfterCall = TestJvm::vm()->GetEnv(&e, JNI_VERSION_1_6);
    });
    EXPECT_FALSE(plainFindClassSeesHost);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(envAfterCall, JNI_EDETACHED);  // attached for the call only
    EXPECT_THAT(received(), ElementsAre(u"show_trackers", u"😀"));
}

TEST_F(JniHostBridgeTest, WithoutACapturedLoaderANativeThreadSeesOnlySystemClasses) {
    // Initializing again with a null loader replaces the one from SetUp. The error type shows
    // which path was taken: the captured loader reports ClassNotFoundException, FindClass raises
    // NoClassDefFoundError.
    ASSERT_TRUE(JniHostBridge::Initialize(TestJvm::vm(), env, nullptr));
    Halvorn::engine::HostCallResult result;
    onNativeThread([&] { result = JniHostBridge::CallStaticVoid(Host, "receive", "a", ""); });
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("java.lang.NoClassDefFoundError"));
}

TEST_F(JniHostBridgeTest, InitializeFromThreadFallsBackToTheContextClassLoader) {
    // As from JNI_OnLoad of a library whose loading class cannot be found from this thread.
    jobject previous = TestJvm::setContextClassLoader(env, loader);
    ASSERT_TRUE(JniHostBridge::InitializeFromThread(TestJvm::vm(), env));
    // Put back before the bridge is used, so the call below can succeed only through the loader
    // taken during InitializeFromThread. The thread is also shared with later tests.
    TestJvm::setContextClassLoader(env, previous);
    EXPECT_FALSE(env->ExceptionCheck());

    Halvorn::engine::HostCallResult result;
    onNativeThread([&] { result = JniHostBridge::CallStaticVoid(Host, "receive", "b", "c"); });
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_THAT(received(), ElementsAre(u"b", u"c"));
}

TEST_F(JniHostBridgeTest, CallFailsWithoutAVmOrWithTheCallersExceptionPending) {
    jclass error = env->FindClass("java/lang/IllegalArgumentException");
    env->ThrowNew(error, "caller's own");
    const auto pending = JniHostBridge::CallStaticVoid(Host, "receive", "a", "");
    EXPECT_FALSE(pending.ok);
    EXPECT_TRUE(env->ExceptionCheck());  // not ours to clear
    env->ExceptionClear();

    // TearDown calls Shutdown once more, so it has to bear being called twice.
    JniHostBridge::Shutdown();
    const auto none = Halvorn::engine::HostInterop::CallStaticVoid(Host, "receive", "a", "");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "no Java VM attached");
    // TestJvm reads the record through its own VM handle, so this works after the bridge is shut
    // down.
    EXPECT_THAT(received(), IsEmpty());
}

}  // namespace
