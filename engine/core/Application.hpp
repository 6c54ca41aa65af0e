#pragma once
// Application-level facts and requests: frame rate target, quit and unload, focus, platform.

#include <string>

namespace Halvorn::engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, Editor };

class Application {
  public:
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Requests; the player (or the host through the bindings) acts on them.
    static void Quit();
    static void Unload();
    static bool quitRequested() { return quitRequested_; }
    static bool unloadRequested() { return unloadRequested_; }

    static bool isFocused() { return focused_; }
    static void SetFocusedState(bool focused) { focused_ = focused; }

    static RuntimePlatform platform() { return platform_; }
    static void SetPlatform(RuntimePlatform p) { platform_ = p; }
    static bool isEditor() { return platform_ == RuntimePlatform::Editor; }

    // Development build flag (the developer console and debug-only components look at it).
    static bool isDevelopmentBuild() { return development_; }
    static void SetDevelopmentBuild(bool d) { development_ = d; }

    static const std::string& version() { return version_; }
    static void SetVersion(std::string v) { version_ = std::move(v); }

    // Folder for files the application may write (screenshots, caches).
    static const std::string& persistentDataPath() { return persistentDataPath_; }
    static void SetPersistentDataPath(std::string p) { persistentDataPath_ = std::move(p); }

    static void Reset();

  private:
    static inline int targetFrameRate_ = -1;
    static inline bool quitRequested_ = false;
    static inline bool unloadRequested_ = false;
    static inline bool focused_ = true;
    static inline RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    static inline bool development_ = false;
    static inline std::string version_ = "0.0.0";
    static inline std::string persistentDataPath_ = ".";
};

}  // namespace Halvorn::engine
