#pragma once
// Scenes are registered by name with the code that composes them. Loading a scene in single mode
// destroys every object of the current scene (except those marked to survive loads) and composes
// the new one. A load asked for during a frame happens at the end of that frame.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Halvorn::engine {

class SceneManager {
  public:
    using Composer = std::function<void()>;

    static void Register(const std::string& name, Composer compose);
    static bool IsRegistered(const std::string& name);
    // False (with an error log) for an unknown scene.
    static bool LoadScene(const std::string& name);
    static const std::string& activeSceneName();
    // Number of completed loads since start-up.
    static int loadCount();

    // Used by the player: performs a load requested during the frame.
    static void ProcessPendingLoad();
    static bool HasPendingLoad();
    static void Reset();

  private:
    static void loadNow(const std::string& name);
};

}  // namespace Halvorn::engine
