/*
 * Provides the Java VM shared by the JNI tests and helpers that build the test class loader, read
 * its counts and the host class's record, and convert strings. The VM is created on the first call
 * of vm(), and env() serves only threads already attached to it. Helpers returning Java objects
 * hand out local references, usable only in the calling thread. A failed check ends the whole
 * program instead of one test.
 */
#include "tests/bindings/jni/TestJvm.hpp"

#include <cstdio>

#include <cstdlib>

namespace TestJvm {

namespace {
// Aborts the test program: without a VM none of these tests mean anything.
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "TestJvm: %s\n", what);
        std::abort();
    }
}

void requireNoException(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) {
        // Prints the Java stack trace, which the abort would otherwise lose.
        env->ExceptionDescribe();
        require(false, what);
    }
}
}  // namespace

JavaVM* vm() {
    // The static's initializer runs once, even if several threads arrive together.
    static JavaVM* created = [] {
        JavaVM* existing = nullptr;
        jsize count = 0;
        // A process can hold only one VM, so an existing one is reused, with whatever options it
        // was started with.
        if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) return existing;
        std::string classPath = std::string("-Djava.class.path=") + HALVORN_JNI_CLASSPATH;
        // The options point into classPath, which therefore has to live until JNI_CreateJavaVM
        // returns.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            // Reports JNI misuse (unchecked exceptions, bad references) on stderr.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option the VM does not know makes creation fail, and so aborts, instead of being
        // dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* jvm = nullptr;
        void* env = nullptr;
        // The creating thread becomes attached, which is why env() works there without a further
        // step.
        require(JNI_CreateJavaVM(&jvm, &env, &args) == JNI_OK, "JNI_CreateJavaVM failed");
        return jvm;
    }();
    return created;
}

JNIEnv* env() {
    void* e = nullptr;
    // GetEnv never attaches: a thread unknown to the VM ends in the abort.
    require(vm()->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK, "calling thread not attached");
    return static_cast<JNIEnv*>(e);
}

jobject newCountingLoader(JNIEnv* env) {
    jclass cls = env->FindClass("com/qz/ar/test/CountingClassLoader");
    requireNoException(env, "CountingClassLoader not on the class path");
    jmethodID ctor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
    requireNoException(env, "CountingClassLoader(String) missing");
    jstring folder = env->NewStringUTF(HALVORN_JNI_HIDDEN_CLASSES);  // ASCII path
    jobject loader = env->NewObject(cls, ctor, folder);
    requireNoException(env, "CountingClassLoader construction failed");
    env->DeleteLocalRef(folder);
    env->DeleteLocalRef(cls);
    return loader;
}

int requestsFor(JNIEnv* env, jobject loader, std::string_view className) {
    jclass cls = env->GetObjectClass(loader);
    jmethodID m = env->GetMethodID(cls, "requestsFor", "(Ljava/lang/String;)I");
    requireNoException(env, "requestsFor missing");
    // NewStringUTF needs a terminating zero, which a string_view does not promise, hence the copy.
    jstring name = env->NewStringUTF(std::string(className).c_str());
    const jint n = env->CallIntMethod(loader, m, name);
    requireNoException(env, "requestsFor failed");
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(cls);
    return n;
}

// Statics belong to the class as defined by one loader, so the record must be read through the
// loader that the calls under test used. Taking it empties it.
std::vector<std::u16string> takeReceived(JNIEnv* env, jobject loader) {
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // loadClass expects the dotted name, unlike FindClass with its slashes.
    jstring name = env->NewStringUTF("com.qz.ar.ArPlexaBridge");
    auto bridge = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    requireNoException(env, "ArPlexaBridge not loadable");
    jmethodID take = env->GetStaticMethodID(bridge, "takeReceived", "()[Ljava/lang/String;");
    requireNoException(env, "takeReceived missing");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(bridge, take));
    requireNoException(env, "takeReceived failed");
    std::vector<std::u16string> out;
    const jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        // A Java null gets a visible marker, so it cannot pass for an empty string.
        out.push_back(s ? toU16(env, s) : u"<null>");
        // Native code that does not return to Java keeps its local references until the thread
        // detaches, so they are released one by one.
        if (s) env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(bridge);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderClass);
    return out;
}

jobject setContextClassLoader(JNIEnv* env, jobject loader) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID current =
        env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID get =
        env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID set =
        env->GetMethodID(threadClass, "setContextClassLoader", "(Ljava/lang/ClassLoader;)V");
    jobject thread = env->CallStaticObjectMethod(threadClass, current);
    requireNoException(env, "currentThread failed");
    jobject previous = env->CallObjectMethod(thread, get);
    requireNoException(env, "getContextClassLoader failed");
    env->CallVoidMethod(thread, set, loader);
    requireNoException(env, "setContextClassLoader failed");
    env->DeleteLocalRef(thread);
    env->DeleteLocalRef(threadClass);
    // The caller gets the former loader to restore it later.
    return previous;
}

std::u16string toU16(JNIEnv* env, jstring s) {
    const jsize n = env->GetStringLength(s);
    std::u16string out(static_cast<size_t>(n), u'\0');
    // Copies UTF-16 units directly, without modified UTF-8 in between, so surrogate pairs and
    // embedded zeros arrive unchanged.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(out.data()));
    return out;
}

jstring newString(JNIEnv* env, std::u16string_view s) {
    // The length is passed explicitly, so zeros inside the text are kept.
    return env->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
}

}  // namespace TestJvm

// The VM lives until the process ends and keeps its own allocations until then: under
// LeakSanitizer those are not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name and ignores leaks whose stack passes through a
    // listed library.
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n";
}

extern "C" const char* __lsan_default_options() {
    // Stops the list of matched suppressions from being printed at exit.
    return "print_suppressions=0";
}
