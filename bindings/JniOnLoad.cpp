// Entry points the Java VM calls when a shared library holding the module is loaded with
// System.loadLibrary: the upstream path goes through JNI from then on.

#include <jni.h>

#include "bindings/JniHostBridge.hpp"
#include "engine/platform/HostInterop.hpp"

using Halvorn::AR::Bindings::JniHostBridge;

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // Look-ups from JNI_OnLoad use the loader of the class that loaded the library: capture it
    // for calls made later from threads the VM did not start.
    if (!JniHostBridge::InitializeFromThread(vm, static_cast<JNIEnv*>(env))) return JNI_ERR;
    JniHostBridge::InstallAsBackend();
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    Halvorn::engine::HostInterop::ResetBackend();
    JniHostBridge::Shutdown();
}
