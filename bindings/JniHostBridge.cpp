/*
 * Calls a static Java method with two strings and turns Java exceptions into text. Initialize
 * stores the VM and a global reference to a class loader in one process-wide Capture guarded by a
 * mutex; InitializeFromThread first searches for the loader and then goes through Initialize.
 * CallStaticVoid copies what it needs out of the Capture, attaches the thread if necessary,
 * resolves class and method, converts the strings and makes the call. Initialize has to succeed
 * before calls can work, and InstallAsBackend points the engine at CallStaticVoid.
 */
#include "bindings/JniHostBridge.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "bindings/Utf16Text.hpp"

namespace Halvorn::AR::Bindings {

namespace {

constexpr jint Version = JNI_VERSION_1_6;
constexpr const char* ReceiveSignature = "(Ljava/lang/String;Ljava/lang/String;)V";

struct Capture {
    JavaVM* vm = nullptr;
    jobject loader = nullptr;  // global reference, or null
};

std::mutex& captureMutex() {
    static std::mutex m;
    return m;
}

Capture& capture() {
    static Capture c;
    return c;
}

// The JNIEnv of the calling thread, attaching the thread for this object's lifetime when needed.
class ThreadEnv {
  public:
    // A thread the VM already knows keeps its attachment, since attached_ is set just when
    // AttachCurrentThread succeeded here; a nested ThreadEnv gets JNI_OK and leaves the detaching
    // to the outer one. Any other result leaves env_ null, which callers have to test.
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        void* env = nullptr;
        const jint got = vm_->GetEnv(&env, Version);
        if (got == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (got == JNI_EDETACHED) {
            JavaVMAttachArgs args{Version, const_cast<char*>("halvorn-upstream"), nullptr};
            if (vm_->AttachCurrentThread(&env, &args) == JNI_OK) {
                env_ = static_cast<JNIEnv*>(env);
                attached_ = true;
            }
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Frees every local reference made while it lives.
class LocalFrame {
  public:
    // PushLocalFrame returns 0 on success and otherwise leaves an OutOfMemoryError pending, so
    // callers test ok() and clear it. 16 is the capacity reserved, not a hard limit.
    explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == 0) {}
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_;
};

// A null reference becomes the text "null". GetStringChars gives null when memory runs out, with
// an exception pending that is cleared here, and the result is then empty.
std::string fromJava(JNIEnv* env, jstring s) {
    if (s == nullptr) return "null";
    const jsize length = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (chars == nullptr) {
        env->ExceptionClear();
        return {};
    }
    std::string text =
        Utf16Text::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
    env->ReleaseStringChars(s, chars);
    return text;
}

// The throwable's toString(), or a fixed text when even that fails.
std::string describe(JNIEnv* env, jthrowable thrown) {
    const std::string fallback = "Java exception (no description)";
    if (thrown == nullptr) return fallback;
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    jstring text = nullptr;
    if (toString != nullptr) text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    std::string out = fallback;
    // This also clears what a failed GetMethodID left behind, in which case CallObjectMethod was
    // skipped. The text is looked at after this test, because the result of a call that threw has
    // no meaning.
    if (env->ExceptionCheck())
        env->ExceptionClear();
    else if (text != nullptr)
        out = fromJava(env, text);
    if (text != nullptr) env->DeleteLocalRef(text);
    if (cls != nullptr) env->DeleteLocalRef(cls);
    return out;
}

// Clears a pending exception and gives its description; none when nothing was pending.
std::optional<std::string> takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return std::nullopt;
    // The throwable is fetched before the clear, which would drop it, and described after it,
    // because describe calls Java methods and those may not be called with an exception pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = describe(env, thrown);
    env->DeleteLocalRef(thrown);
    return text;
}

Halvorn::engine::HostCallResult failure(std::string what) {
    return {false, std::move(what)};
}

// A java.lang.String from UTF-8, built from UTF-16; null (with the reason) on failure.
jstring toJava(JNIEnv* env, std::string_view utf8, std::string& error) {
    const std::u16string utf16 = Utf16Text::FromUtf8(utf8);
    if (utf16.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
        error = "string too long for Java";
        return nullptr;
    }
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                               static_cast<jsize>(utf16.size()));
    if (auto e = takeException(env)) {
        error = *e;
        return nullptr;
    }
    if (s == nullptr) error = "could not create a Java string";
    return s;
}

std::string replaced(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// The class through the loader's loadClass, or through FindClass without a loader.
jclass findClass(JNIEnv* env, jobject loader, std::string_view className, std::string& error) {
    if (loader == nullptr) {
        // FindClass wants slashes and loadClass wants dots: a.b.C goes in here as a/b/C, and a/b/C
        // goes to the loader as a.b.C. Either spelling of className therefore works on both paths.
        jclass cls = env->FindClass(replaced(className, '.', '/').c_str());
        if (auto e = takeException(env)) {
            error = *e;
            return nullptr;
        }
        if (cls == nullptr) error = "class not found";
        return cls;
    }
    // ClassLoader is a system class: FindClass sees it from every thread.
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (auto e = takeException(env)) {
        error = *e;
        return nullptr;
    }
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (auto e = takeException(env)) {
        error = *e;
        return nullptr;
    }
    jstring name = toJava(env, replaced(className, '/', '.'), error);
    if (name == nullptr) return nullptr;
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    if (auto e = takeException(env)) {
        error = *e;
        return nullptr;
    }
    if (cls == nullptr) error = "class loader returned null";
    return cls;
}

bool hasNul(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

}  // namespace

bool JniHostBridge::Initialize(JavaVM* vm, JNIEnv* env, jobject classLoader) {
    if (vm == nullptr || env == nullptr) return false;
    std::lock_guard lock(captureMutex());
    Capture& c = capture();
    if (c.loader != nullptr) env->DeleteGlobalRef(c.loader);
    c.vm = vm;
    c.loader = classLoader != nullptr ? env->NewGlobalRef(classLoader) : nullptr;
    // A failure clears the whole capture, the earlier VM included, so IsInitialized reports false
    // afterwards. A null classLoader is no failure: c.loader stays null and findClass falls back
    // to FindClass.
    if (takeException(env) || (classLoader != nullptr && c.loader == nullptr)) {
        c = {};
        return false;
    }
    return true;
}

bool JniHostBridge::InitializeFromThread(JavaVM* vm, JNIEnv* env, std::string_view probeClass) {
    if (vm == nullptr || env == nullptr) return false;
    // Frees the local references of the search on return. The loader found is one of them, and it
    // survives because Initialize has made a global reference from it by then.
    LocalFrame frame(env);
    if (!frame.ok()) {
        takeException(env);
        return false;
    }
    jobject loader = nullptr;
    jclass probe = env->FindClass(replaced(probeClass, '.', '/').c_str());
    // takeException comes first in the test so that a pending exception is cleared even though the
    // probe is then given up.
    if (!takeException(env) && probe != nullptr) {
        jclass classClass = env->GetObjectClass(probe);
        jmethodID getLoader =
            env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        if (!takeException(env)) {
            loader = env->CallObjectMethod(probe, getLoader);
            if (takeException(env)) loader = nullptr;
        }
    }
    // Reached when the probe class was not found, when a step threw, or when getClassLoader
    // returned null, as it may for classes of the bootstrap loader. If the context loader is
    // missing too, Initialize gets null and captures the VM alone.
    if (loader == nullptr) {
        jclass threadClass = env->FindClass("java/lang/Thread");
        if (!takeException(env)) {
            jmethodID current =
                env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
            jmethodID context =
                env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
            if (!takeException(env)) {
                jobject thread = env->CallStaticObjectMethod(threadClass, current);
                if (!takeException(env) && thread != nullptr) {
                    loader = env->CallObjectMethod(thread, context);
                    if (takeException(env)) loader = nullptr;
                }
            }
        }
    }
    return Initialize(vm, env, loader);
}

void JniHostBridge::Shutdown() {
    std::lock_guard lock(captureMutex());
    Capture& c = capture();
    if (c.vm != nullptr && c.loader != nullptr) {
        ThreadEnv env(c.vm);
        if (env.get() != nullptr) env.get()->DeleteGlobalRef(c.loader);
    }
    c = {};
}

bool JniHostBridge::IsInitialized() {
    std::lock_guard lock(captureMutex());
    return capture().vm != nullptr;
}

Halvorn::engine::HostCallResult JniHostBridge::CallStaticVoid(std::string_view className,
                                                              std::string_view methodName,
                                                              std::string_view first,
                                                              std::string_view second) {
    JavaVM* vm = nullptr;
    {
        // The lock covers just the copy. It is not held during the Java call, so a Java method
        // that calls back into this class does not deadlock on the mutex.
        std::lock_guard lock(captureMutex());
        vm = capture().vm;
    }
    if (vm == nullptr) return failure("no Java VM attached");
    // Names go to JNI as C strings, which would end at the NUL and name a different class or
    // method. The two arguments may hold NULs, since NewString takes a length.
    if (hasNul(className) || hasNul(methodName))
        return failure("class or method name contains a NUL character");

    ThreadEnv threadEnv(vm);
    JNIEnv* env = threadEnv.get();
    if (env == nullptr) return failure("could not attach this thread to the Java VM");
    // JNI may not be used with an exception pending; it is the caller's, so it stays.
    if (env->ExceptionCheck()) return failure("a Java exception is already pending on this thread");

    // Declared after threadEnv and so destroyed before it: the frame is popped while the thread is
    // still attached.
    LocalFrame frame(env);
    if (!frame.ok())
        return failure(takeException(env).value_or("could not reserve local references"));

    jobject loader = nullptr;
    {
        std::lock_guard lock(captureMutex());
        // A local reference taken under the lock keeps the loader alive for this call even if
        // Shutdown or Initialize deletes the global one meanwhile.
        if (capture().loader != nullptr) loader = env->NewLocalRef(capture().loader);
    }

    std::string error;
    jclass cls = findClass(env, loader, className, error);
    if (cls == nullptr)
        return failure(fmt::format("host class {} not found: {}", className, error));

    jmethodID method =
        env->GetStaticMethodID(cls, std::string(methodName).c_str(), ReceiveSignature);
    if (auto e = takeException(env); e || method == nullptr)
        return failure(fmt::format("host method {}.{} not found: {}", className, methodName,
                                   e.value_or("no such method")));

    jstring a = toJava(env, first, error);
    if (a == nullptr) return failure(error);
    jstring b = toJava(env, second, error);
    if (b == nullptr) return failure(error);

    env->CallStaticVoidMethod(cls, method, a, b);
    if (auto e = takeException(env))
        return failure(fmt::format("host method {}.{} threw: {}", className, methodName, *e));
    return {true, {}};
}

void JniHostBridge::InstallAsBackend() {
    Halvorn::engine::HostInterop::SetBackend(&JniHostBridge::CallStaticVoid);
}

}  // namespace Halvorn::AR::Bindings
