/*
 * Waits for the app to enter the Experience state, then makes one pass over the device-panel
 * spawners and passes a limited number of their transforms to AddAnchor. Start subscribes to the
 * app manager and remembers which one it used, so that the handler and OnDestroy can both detach
 * from that same object. Whichever of the two runs first clears the reference, which leaves the
 * other nothing to undo.
 */
#include "rack/app/AnchorLoader.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "rack/overlay/DeviceUIGenerateController.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

std::vector<engine::Transform*> AnchorLoader::FindDeviceUIGenerateControllers() {
    std::vector<engine::Transform*> out;
    for (DeviceUIGenerateController* spawner :
         engine::GameObject::FindObjectsOfType<DeviceUIGenerateController>())
        out.push_back(&spawner->transform());
    return out;
}

void AnchorLoader::AddAnchor(engine::Transform& /*spawner*/) {}

void AnchorLoader::Start() {
    // Without a registered app manager at this moment nothing is subscribed, and no later step
    // tries again.
    if (AppManager* app = AppManager::Instance()) {
        app->OnAppStateChanged.Subscribe(this, &AnchorLoader::onAppStateChanged);
        subscribedTo_ = app;
    }
}

void AnchorLoader::onAppStateChanged(AppManager::AppState /*oldState*/,
                                     AppManager::AppState newState) {
    if (newState != AppManager::AppState::Experience) return;
    engine::Debug::Log("AnchorLoader adding AR Anchor...");
    // An emptied findSpawners counts as a scene with no spawners, since calling an empty
    // std::function would throw.
    std::vector<engine::Transform*> spawners =
        findSpawners ? findSpawners() : std::vector<engine::Transform*>{};
    // Five spawners give min(5, 3) = 3 passes, two give 2, so the index stays inside the vector.
    const size_t count = std::min(spawners.size(), static_cast<size_t>(MaxAnchors));
    for (size_t i = 0; i < count; ++i) {
        engine::Debug::Log("AnchorLoader adding AR successful");
        AddAnchor(*spawners[i]);
    }
    if (AppManager* app = subscribedTo_.get())
        app->OnAppStateChanged.Unsubscribe(this, &AnchorLoader::onAppStateChanged);
    subscribedTo_ = nullptr;
}

void AnchorLoader::OnDestroy() {
    Singleton::OnDestroy();
    if (AppManager* app = subscribedTo_.get())
        app->OnAppStateChanged.Unsubscribe(this, &AnchorLoader::onAppStateChanged);
    subscribedTo_ = nullptr;
}

}  // namespace Halvorn::VazizuvIR
