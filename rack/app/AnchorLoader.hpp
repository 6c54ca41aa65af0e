#pragma once
// On the first entry into Experience, hands the transforms of the scene's first device-panel
// spawners (at most MaxAnchors) to AddAnchor, then stops listening.

#include "common/Singleton.hpp"
#include "rack/app/AppManager.hpp"

#include <functional>
#include <vector>

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

class AnchorLoader : public AR::Common::Singleton<AnchorLoader> {
  public:
    static constexpr int MaxAnchors = 3;

    using SpawnerLookup = std::function<std::vector<engine::Transform*>()>;
    // Finds the transforms of the scene's device-panel spawners, in scene order. The default is
    // FindDeviceUIGenerateControllers.
    SpawnerLookup findSpawners = &AnchorLoader::FindDeviceUIGenerateControllers;

    // The transforms of the scene's device-panel spawners (one on every tracked pattern), in
    // creation order.
    static std::vector<engine::Transform*> FindDeviceUIGenerateControllers();

    // Adds nothing: no anchor is created at the spawner.
    void AddAnchor(engine::Transform& spawner);

    void Start() override;
    void OnDestroy() override;

  private:
    void onAppStateChanged(AppManager::AppState oldState, AppManager::AppState newState);

    engine::Ref<AppManager> subscribedTo_;
};

}  // namespace Halvorn::VazizuvIR
