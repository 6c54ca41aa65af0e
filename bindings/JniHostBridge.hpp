#pragma once
// Upstream calls into a Java host through JNI: the engine's host interop backend for hosts that run
// the module inside a Java VM.
//
// Every call looks the host class up again (so a host that reloads its classes is seen at once) and
// caches nothing but what Initialize captured: the VM and the application's class loader. The
// loader matters on threads the VM did not start: there a plain FindClass sees only system classes,
// so host classes are loaded through the captured loader. Strings go to Java as UTF-16 (NewString),
// never as modified UTF-8. Every JNI call is followed by an exception check; a failure (class or
// method missing, the Java method throwing) comes back as the call's failure with the Java
// exception's description and leaves no exception pending. A thread that is not attached to the VM
// is attached for the duration of the call.

#include <jni.h>

#include <string_view>

#include "engine/platform/HostInterop.hpp"

namespace Halvorn::AR::Bindings {

class JniHostBridge {
  public:
    // The class that receives the module's requests (static void receive(String, String)).
    static constexpr std::string_view HostClass = "com.qz.ar.ArPlexaBridge";

    // Captures the VM and the class loader that host classes are loaded through. `classLoader`
    // (a java.lang.ClassLoader, local or global reference) may be null: host classes are then
    // found with FindClass from the calling thread. Replaces an earlier capture.
    static bool Initialize(JavaVM* vm, JNIEnv* env, jobject classLoader);
    // As Initialize, with the loader found from the calling thread: the loader of `probeClass` as
    // this thread sees it (from JNI_OnLoad that is the loader of the class that loaded the
    // library), else the thread's context class loader, else none.
    static bool InitializeFromThread(JavaVM* vm, JNIEnv* env,
                                     std::string_view probeClass = HostClass);
    // Releases the capture; later calls fail until the next Initialize.
    static void Shutdown();
    static bool IsInitialized();

    // Calls the static void method `methodName(String, String)` of `className` (binary name with
    // dots, or with slashes) with the two UTF-8 strings. Thread-safe.
    static Halvorn::engine::HostCallResult CallStaticVoid(std::string_view className,
                                                          std::string_view methodName,
                                                          std::string_view first,
                                                          std::string_view second);

    // Makes CallStaticVoid the engine's host interop backend.
    static void InstallAsBackend();
};

}  // namespace Halvorn::AR::Bindings
