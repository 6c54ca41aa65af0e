// The C interface (halvorn_ar.h) over the engine's player and the two scenes.

#include "bindings/halvorn_ar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#if HALVORN_HAVE_AP
#include "ap/scene/ApScene.hpp"
#endif
#include "bindings/HostCallDepth.hpp"
#include "bindings/HostFeed.hpp"
#include "bindings/ModuleAccess.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/platform/AssetPath.hpp"
#include "engine/platform/CurlWebTransport.hpp"
#include "engine/platform/HostInterop.hpp"
#include "engine/platform/WebTransport.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/scene/RackScene.hpp"

#if HALVORN_HAVE_JNI
#include "bindings/JniHostBridge.hpp"
#endif

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view HostClass = "com.qz.ar.ArPlexaBridge";
constexpr std::string_view HostMethod = "receive";

// The one module of the process: halvorn_create returns null while this is set, and destroyNow
// clears it, so a later create can succeed.
halvorn_module* liveModule = nullptr;

// Two levels are needed because # does not expand its argument: the outer macro expands
// HALVORN_VERSION_MAJOR to its number first, and the inner one quotes it. With one level the
// macro's name would be quoted.
#define HALVORN_STRINGIFY2(x) #x
#define HALVORN_STRINGIFY(x) HALVORN_STRINGIFY2(x)
constexpr const char* LibraryVersion =
    HALVORN_STRINGIFY(HALVORN_VERSION_MAJOR) "." HALVORN_STRINGIFY(
        HALVORN_VERSION_MINOR) "." HALVORN_STRINGIFY(HALVORN_VERSION_PATCH);

// The file every asset folder of the module holds.
constexpr std::string_view AssetMarker = "supported_devices.json";

bool holdsAssets(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / AssetMarker, ec);
}

// The share/halvorn-ar/ folder of the installation this library was loaded from, when it holds
// the assets; empty otherwise (a library in a build tree, a program linked statically).
std::string installedAssets() {
#ifdef HALVORN_INSTALLED_ASSETS
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&installedAssets), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    // Symbolic links are resolved first, so that the relative step below starts from the real
    // file. If HALVORN_INSTALLED_ASSETS were ../share/x, a library in /opt/a/lib would give
    // /opt/a/share/x.
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return {};
    const std::filesystem::path folder =
        (library.parent_path() / HALVORN_INSTALLED_ASSETS).lexically_normal();
    return holdsAssets(folder) ? folder.string() : std::string();
#else
    return {};
#endif
}

bool hasNul(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

// Returns the full length whatever fits, so a caller can ask for the size with a null buffer and
// then pass length + 1 bytes. With abcdef and a buffer of 4, abc and a NUL are written and 6 is
// returned.
ptrdiff_t copyOut(const std::string& text, char* buffer, size_t bufferSize) {
    if (bufferSize > 0 && buffer != nullptr) {
        const size_t n = std::min(text.size(), bufferSize - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<ptrdiff_t>(text.size());
}

// Runs `body`, turning an escaping exception into HALVORN_INTERNAL_ERROR: nothing may unwind
// into the host's C frames.
template <typename F>
halvorn_result guarded(F body) {
    try {
        return body();
    } catch (const std::exception& e) {
        Halvorn::engine::Debug::LogError(std::string("halvorn: internal error: ") + e.what());
    } catch (...) {
        Halvorn::engine::Debug::LogError("halvorn: internal error");
    }
    return HALVORN_INTERNAL_ERROR;
}

}  // namespace

using Halvorn::AR::Bindings::HostCallDepth;
using Halvorn::AR::Bindings::HostFeed;

struct halvorn_module {
    // Optional so that destroyNow can destroy the player, and the scene with it, while the rest of
    // the module still exists.
    std::optional<Halvorn::engine::Player> player{std::in_place};
    // Calls made from the module's callbacks are told apart from the host's own (see the header).
    HostCallDepth depth;
    // halvorn_destroy from a callback: done when the call that ran it returns.
    bool destroyPending = false;
    // Set for the whole of destroyNow. It turns away a second destroy and the calls that
    // refusedReentry guards, and makes FeedOf return null.
    bool destroying = false;
    // Built from depth, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    std::unique_ptr<HostFeed> feed = std::make_unique<HostFeed>(depth);
    halvorn_upstream_fn upstream = nullptr;
    void* upstreamUser = nullptr;
    // Set once an upstream setter has run, even with a null callback; destroyNow then resets the
    // backend. Otherwise it leaves alone whatever the process installed.
    bool ownsBackend = false;
    halvorn_log_fn log = nullptr;
    void* logUser = nullptr;
    bool inLogCallback = false;
    std::optional<Halvorn::engine::Debug::Sink> previousSink;
    // The picture downloads go over the network, unless the process installed a transport of its
    // own before.
    bool ownsWebTransport = false;

    // The host application's version; empty: the library's.
    std::string appVersion;

    halvorn_module() {
        applyAppVersion();
        Halvorn::engine::AssetPath::SetInstalledFolder(installedAssets());
        if (!Halvorn::engine::WebTransport::InstalledBackend()) {
            Halvorn::engine::WebTransport::SetBackend(
                std::make_shared<Halvorn::engine::CurlWebTransport>());
            ownsWebTransport = true;
        }
        // These are process-wide, so what an earlier module left in them is reset before a scene
        // of this one can load.
        Halvorn::engine::CrashReporting::Reset();
        Halvorn::engine::DeveloperConsole::Reset();
        Halvorn::VazizuvIR::AppManager::ResetSharedState();
        Halvorn::VazizuvIR::RackScene::Register();
#if HALVORN_HAVE_AP
        Halvorn::AP_RF_AR::ApScene::Register();
#endif
    }

    void applyAppVersion() const {
        Halvorn::engine::Application::SetVersion(appVersion.empty() ? LibraryVersion : appVersion);
    }

    // The upstream hook standing in for com.qz.ar.ArPlexaBridge.receive.
    Halvorn::engine::HostCallResult deliverUpstream(std::string_view className,
                                                    std::string_view method, std::string_view name,
                                                    std::string_view payload) {
        if (className != HostClass || method != HostMethod)
            return {false,
                    "the host has no method " + std::string(className) + "." + std::string(method)};
        if (hasNul(name) || hasNul(payload))
            return {false, "request holds a NUL character and cannot reach the host"};
        // Copies, because a string_view need not end in a NUL and the callback takes C strings.
        // They live until the callback returns, so the host has to copy what it wants to keep.
        const std::string n(name), p(payload);
        HostCallDepth::Callback inCallback(depth);
        upstream(upstreamUser, n.c_str(), p.c_str());
        return {true, {}};
    }
};

// ---- Re-entrant calls and deferred destruction ----

namespace {

// Frees the module, so no caller may touch it afterwards. The order matters: scene and player
// first, then the feed, then the process-wide hooks, and the memory last.
void destroyNow(halvorn_module* module) {
    module->destroying = true;
    {
        // Callbacks run while the scene goes: they may not run frames or load scenes now.
        HostCallDepth::Frames frames(module->depth);
        // Exceptions are swallowed so that the clean-up below still runs and nothing reaches the
        // host.
        try {
            module->feed->Detach();
            // The scene goes first, while the receivers are still in place: its components may
            // send their last requests and log while they are destroyed.
            module->player.reset();
        } catch (...) {
        }
    }
    try {
        module->feed.reset();
    } catch (...) {
    }
    // The upstream and log lambdas hold a plain pointer to the module, so they have to be out of
    // the engine before the delete. Both go after the player's destruction, which may still use
    // them.
    if (module->ownsBackend) Halvorn::engine::HostInterop::ResetBackend();
    if (module->ownsWebTransport) Halvorn::engine::WebTransport::ResetBackend();
    if (module->previousSink) Halvorn::engine::Debug::SetSink(std::move(*module->previousSink));
    Halvorn::engine::AssetPath::Set({});
    Halvorn::engine::AssetPath::SetInstalledFolder({});
    if (liveModule == module) liveModule = nullptr;
    delete module;
}

// Held by every call made on the frame thread: a destruction asked for from a callback during the
// call happens as the call returns.
class PendingDestroy {
  public:
    explicit PendingDestroy(halvorn_module* module) : module_(module) {}
    ~PendingDestroy() {
        // An inner call made from a callback returns while the outer one is still running;
        // reentrant() is then true and the destruction waits for the outer call's own
        // PendingDestroy.
        if (module_->destroyPending && !module_->destroying && !module_->depth.reentrant())
            destroyNow(module_);
    }
    PendingDestroy(const PendingDestroy&) = delete;
    PendingDestroy& operator=(const PendingDestroy&) = delete;

  private:
    halvorn_module* module_;
};

// A call the header forbids from a callback.
bool refusedReentry(const halvorn_module* module, const char* call) {
    // Logs a warning and returns true when the call has to be turned down. Calls that merely queue
    // or read, such as halvorn_send_message, do without it and may come from a callback.
    if (!module->depth.reentrant() && !module->destroying) return false;
    Halvorn::engine::Debug::LogWarning(std::string("halvorn: ") + call +
                                       " cannot be called from a callback of the module");
    return true;
}

}  // namespace

namespace Halvorn::AR::Bindings {

HostFeed* FeedOf(halvorn_module* module) {
    return module != nullptr && !module->destroying ? module->feed.get() : nullptr;
}

bool Reentrant(const halvorn_module* module) {
    return module->depth.reentrant() || module->destroying;
}

void RunPendingDestroy(halvorn_module* module) {
    PendingDestroy after(module);
}

}  // namespace Halvorn::AR::Bindings

extern "C" {

halvorn_module* halvorn_create(void) {
    // A player made by the process itself also blocks creation, because the module builds its own
    // and Player::Current() names a single one.
    if (liveModule != nullptr || Halvorn::engine::Player::Current() != nullptr) return nullptr;
    try {
        liveModule = new halvorn_module();
    } catch (...) {
        liveModule = nullptr;
    }
    return liveModule;
}

void halvorn_destroy(halvorn_module* module) {
    if (module == nullptr || module->destroying) return;
    if (module->depth.reentrant()) {
        // The call that ran the callback still uses the module, so the deletion is left to a
        // PendingDestroy further up.
        module->destroyPending = true;
        return;
    }
    destroyNow(module);
}

halvorn_result halvorn_load_scene(halvorn_module* module, const char* scene_name) {
    if (module == nullptr || scene_name == nullptr) return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_load_scene")) return HALVORN_NOT_AVAILABLE;
    // Declared before frames and so destroyed after it: frames refers to the module's depth and
    // must be gone before a pending destroy deletes the module. halvorn_step and
    // halvorn_run_realtime rely on the same order.
    PendingDestroy after(module);
    HostCallDepth::Frames frames(module->depth);
    return guarded([&] {
        // Tested before the feed is installed, so that an unknown name changes nothing.
        if (!Halvorn::engine::SceneManager::IsRegistered(scene_name)) return HALVORN_UNKNOWN_SCENE;
        // The platform feed serves every device service the process has not given a backend.
        module->feed->Install(*module->player);
        if (!Halvorn::engine::SceneManager::LoadScene(scene_name)) return HALVORN_UNKNOWN_SCENE;
        module->feed->AfterLoad();
        return HALVORN_OK;
    });
}

halvorn_result halvorn_send_message(halvorn_module* module, const char* object_name,
                                    const char* entry_point, const char* argument) {
    if (module == nullptr || object_name == nullptr || entry_point == nullptr ||
        argument == nullptr)
        return HALVORN_INVALID_ARGUMENT;
    return guarded([&] {
        using Post = Halvorn::engine::Player::PostResult;
        // The message is queued for the player, not delivered here. A full queue has its own code
        // because the same message may fit later; one that is larger than the queue cannot, so it
        // counts as a bad argument.
        switch (module->player->PostMessage(object_name, entry_point, argument)) {
            case Post::Queued:
                return HALVORN_OK;
            case Post::QueueFull:
                return HALVORN_QUEUE_FULL;
            case Post::TooLarge:
                break;
        }
        Halvorn::engine::Debug::LogWarning(std::string("halvorn: a message for ") + object_name +
                                           "." + entry_point +
                                           " is larger than the whole message queue");
        return HALVORN_INVALID_ARGUMENT;
    });
}

halvorn_result halvorn_set_asset_path(halvorn_module* module, const char* path) {
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_set_asset_path")) return HALVORN_NOT_AVAILABLE;
    return guarded([&] {
        // Null and the empty path skip the marker test and both arrive at Set as an empty path.
        // Any other folder without the marker file is turned down before Set is reached.
        if (path != nullptr && *path != '\0' && !holdsAssets(path)) {
            Halvorn::engine::Debug::LogError(std::string("halvorn_set_asset_path: ") + path +
                                             " holds no " + std::string(AssetMarker) +
                                             "; the asset folder is unchanged");
            return HALVORN_INVALID_ARGUMENT;
        }
        Halvorn::engine::AssetPath::Set(path ? path : "");
        return HALVORN_OK;
    });
}

const char* halvorn_version(void) {
    return LibraryVersion;
}

halvorn_result halvorn_set_app_version(halvorn_module* module, const char* version) {
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    return guarded([&] {
        module->appVersion = version ? version : "";
        module->applyAppVersion();
        return HALVORN_OK;
    });
}

halvorn_result halvorn_set_focus(halvorn_module* module, int focused) {
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    return guarded([&] {
        module->player->PostFocusChange(focused != 0);
        return HALVORN_OK;
    });
}

halvorn_result halvorn_set_upstream_callback(halvorn_module* module, halvorn_upstream_fn callback,
                                             void* user_data) {
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_set_upstream_callback")) return HALVORN_NOT_AVAILABLE;
    return guarded([&] {
        // Stored before the backend is set, because deliverUpstream calls upstream without a null
        // test; for a null callback the backend is removed instead. The lambda reads both fields
        // at each call.
        module->upstream = callback;
        module->upstreamUser = user_data;
        module->ownsBackend = true;
        if (callback == nullptr) {
            Halvorn::engine::HostInterop::ResetBackend();
        } else {
            Halvorn::engine::HostInterop::SetBackend(
                [module](std::string_view c, std::string_view m, std::string_view a,
                         std::string_view b) { return module->deliverUpstream(c, m, a, b); });
        }
        return HALVORN_OK;
    });
}

halvorn_result halvorn_set_java_upstream(halvorn_module* module, void* java_vm,
                                         void* class_loader) {
    if (module == nullptr || java_vm == nullptr) return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_set_java_upstream")) return HALVORN_NOT_AVAILABLE;
#if HALVORN_HAVE_JNI
    return guarded([&] {
        using Halvorn::AR::Bindings::JniHostBridge;
        auto* vm = static_cast<JavaVM*>(java_vm);
        void* env = nullptr;
        // The thread has to be attached to the VM already: GetEnv reports JNI_EDETACHED otherwise
        // and the call ends here, with nothing changed.
        if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return HALVORN_NOT_AVAILABLE;
        auto* jenv = static_cast<JNIEnv*>(env);
        const bool ok = class_loader != nullptr ? JniHostBridge::Initialize(
                                                      vm, jenv, static_cast<jobject>(class_loader))
                                                : JniHostBridge::InitializeFromThread(vm, jenv);
        if (!ok) return HALVORN_INTERNAL_ERROR;
        // Reached after a successful capture, so a failed one leaves the C callback in place. From
        // here on requests go to Java and deliverUpstream is no longer called.
        module->upstream = nullptr;
        module->upstreamUser = nullptr;
        module->ownsBackend = true;
        JniHostBridge::InstallAsBackend();
        return HALVORN_OK;
    });
#else
    (void)class_loader;
    return HALVORN_NOT_AVAILABLE;
#endif
}

halvorn_result halvorn_set_log_callback(halvorn_module* module, halvorn_log_fn callback,
                                        void* user_data) {
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_set_log_callback")) return HALVORN_NOT_AVAILABLE;
    return guarded([&] {
        module->log = callback;
        module->logUser = user_data;
        Halvorn::engine::Debug::Sink previous;
        if (callback == nullptr) {
            // SetSink(nullptr) is there for its result, the sink in use so far, which the code
            // below may save.
            previous = Halvorn::engine::Debug::SetSink(nullptr);
            Halvorn::engine::Debug::ResetSink();
        } else {
            previous = Halvorn::engine::Debug::SetSink(
                [module](Halvorn::engine::LogLevel level, std::string_view text) {
                    const std::string line(text);
                    const halvorn_log_level l =
                        level == Halvorn::engine::LogLevel::Error     ? HALVORN_LOG_ERROR
                        : level == Halvorn::engine::LogLevel::Warning ? HALVORN_LOG_WARNING
                                                                      : HALVORN_LOG_INFO;
                    // A line logged by what the host's log callback calls is not handed back to
                    // it: the callback would go round for ever.
                    if (module->inLogCallback) return;
                    module->inLogCallback = true;
                    HostCallDepth::Callback inCallback(module->depth);
                    module->log(module->logUser, l, line.c_str());
                    module->inLogCallback = false;
                });
        }
        // Saved on the first call only. On a second one SetSink returns the module's own lambda,
        // and restoring that in destroyNow would leave the engine with a pointer to a deleted
        // module.
        if (!module->previousSink) module->previousSink = std::move(previous);
        return HALVORN_OK;
    });
}

halvorn_result halvorn_step(halvorn_module* module, float delta_seconds) {
    if (module == nullptr) return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_step")) return HALVORN_NOT_AVAILABLE;
    // isfinite also rejects NaN, which would pass a plain < 0 test. A step of 0 is accepted.
    if (!std::isfinite(delta_seconds) || delta_seconds < 0.0f) {
        Halvorn::engine::Debug::LogWarning(
            "halvorn: a step must be a finite number of seconds >= 0");
        return HALVORN_INVALID_ARGUMENT;
    }
    PendingDestroy after(module);
    HostCallDepth::Frames frames(module->depth);
    return guarded([&] {
        // A long gap, for instance after the app was paused, is cut to HALVORN_MAX_FRAME_SECONDS;
        // the time beyond it is dropped, not made up by further steps.
        module->player->Step(std::min(delta_seconds, HALVORN_MAX_FRAME_SECONDS));
        return HALVORN_OK;
    });
}

halvorn_result halvorn_run_realtime(halvorn_module* module, double max_seconds) {
    if (module == nullptr || !std::isfinite(max_seconds) || max_seconds < 0.0)
        return HALVORN_INVALID_ARGUMENT;
    if (refusedReentry(module, "halvorn_run_realtime")) return HALVORN_NOT_AVAILABLE;
    PendingDestroy after(module);
    HostCallDepth::Frames frames(module->depth);
    return guarded([&] {
        module->player->RunRealtime(max_seconds);
        return HALVORN_OK;
    });
}

int halvorn_requests(const halvorn_module* module) {
    if (module == nullptr) return 0;
    // Each request is one bit, so both can be reported together: the host tests with &, not with
    // ==. The flags belong to the process-wide Application, and module is tested for null alone.
    return (Halvorn::engine::Application::quitRequested() ? HALVORN_REQUEST_QUIT : 0) |
           (Halvorn::engine::Application::unloadRequested() ? HALVORN_REQUEST_UNLOAD : 0);
}

ptrdiff_t halvorn_crash_metadata(const halvorn_module* module, const char* key, char* buffer,
                                 size_t buffer_size) {
    if (module == nullptr || key == nullptr) return -1;
    try {
        const std::optional<std::string> value =
            Halvorn::engine::CrashReporting::GetUserMetadata(key);
        // -1 means no such key, a null argument or an exception; 0 is an empty value that exists.
        // Otherwise the length follows copyOut's rule, so it may exceed buffer_size.
        return value ? copyOut(*value, buffer, buffer_size) : -1;
    } catch (...) {
        return -1;
    }
}

size_t halvorn_crash_metadata_count(const halvorn_module* module) {
    if (module == nullptr) return 0;
    try {
        return Halvorn::engine::CrashReporting::AllUserMetadata().size();
    } catch (...) {
        return 0;
    }
}

ptrdiff_t halvorn_crash_metadata_key(const halvorn_module* module, size_t index, char* buffer,
                                     size_t buffer_size) {
    if (module == nullptr) return -1;
    try {
        const auto all = Halvorn::engine::CrashReporting::AllUserMetadata();
        // Indexes run from 0 to halvorn_crash_metadata_count - 1. The list is fetched anew at each
        // call, so an entry added or removed between calls can shift what an index means or push
        // it past the end, which gives -1.
        return index < all.size() ? copyOut(all[index].first, buffer, buffer_size) : -1;
    } catch (...) {
        return -1;
    }
}

}  // extern "C"
