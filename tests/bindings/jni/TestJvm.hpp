#pragma once
// The Java VM of the JNI tests: one per process, created on first use on the calling thread and
// never destroyed (a VM cannot be created again in the same process). Its class path holds only
// the test's class loader; the host class stand-in lives in a folder that only that loader sees.

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace TestJvm {

JavaVM* vm();
// The env of the calling thread, which must be attached (the thread that created the VM is).
JNIEnv* env();

// A new com.qz.ar.test.CountingClassLoader over the folder of hidden classes (local reference).
jobject newCountingLoader(JNIEnv* env);
// How often `loader` was asked for `className`.
int requestsFor(JNIEnv* env, jobject loader, std::string_view className);
// ArPlexaBridge.takeReceived() of the class as `loader` sees it; a null element reads as "<null>".
std::vector<std::u16string> takeReceived(JNIEnv* env, jobject loader);

// Thread.currentThread().setContextClassLoader(loader); returns the previous one (local ref).
jobject setContextClassLoader(JNIEnv* env, jobject loader);

std::u16string toU16(JNIEnv* env, jstring s);
jstring newString(JNIEnv* env, std::u16string_view s);

}  // namespace TestJvm
