#include "rack/scene/RackScene.hpp"

#include "engine/Camera.hpp"
#include "engine/Canvas.hpp"
#include "engine/GameObject.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Text.hpp"
#include "engine/Transform.hpp"
#include "rack/app/ARSessionManager.hpp"
#include "rack/app/AnchorLoader.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/app/CameraConfigurator.hpp"
#include "rack/app/Console.hpp"
#include "rack/app/DestroyIfNotDevelopment.hpp"
#include "rack/app/MockAPIManager.hpp"
#include "rack/app/MockFlowManager.hpp"
#include "rack/app/NativeComManager.hpp"
#include "rack/app/OutputVersion.hpp"
#include "rack/app/ScreenShotManager.hpp"
#include "rack/app/UserPrefsManager.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

void RackScene::Register() {
    engine::SceneManager::Register(std::string(Name), &RackScene::Compose);
}

void RackScene::Compose() {
    AddBridge();
    AddAppShell();
    AddARSession();
    AddMocking();
    AddDevelopmentTools();
}

engine::GameObject& RackScene::AddBridge() {
    engine::GameObject* bridge = engine::GameObject::Create(std::string(BridgeObjectName));
    bridge->AddComponent<NativeComManager>();
    return *bridge;
}

engine::GameObject& RackScene::AddAppShell() {
    engine::GameObject* app = engine::GameObject::Create(std::string(AppObjectName));
    app->AddComponent<AppManager>();
    app->AddComponent<AnchorLoader>();
    app->AddComponent<Console>();
    app->AddComponent<UserPrefsManager>();
    return *app;
}

engine::GameObject& RackScene::AddARSession() {
    engine::GameObject* session = engine::GameObject::Create(std::string(ARSessionObjectName));
    session->AddComponent<ARSessionManager>();

    engine::GameObject* camera = engine::GameObject::Create(std::string(ARCameraObjectName));
    camera->tag = engine::Camera::MainCameraTag;
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<CameraConfigurator>();
    return *session;
}

engine::GameObject& RackScene::AddMocking() {
    engine::GameObject* mocking = engine::GameObject::Create(std::string(MockingObjectName));
    mocking->AddComponent<Mocking::MockAPIManager>();
    mocking->AddComponent<Mocking::MockFlowManager>();
    return *mocking;
}

engine::GameObject& RackScene::AddDevelopmentTools() {
    engine::GameObject* tools =
        engine::GameObject::Create(std::string(DevelopmentObjectName), nullptr, true);
    tools->AddComponent<DestroyIfNotDevelopment>();
    tools->AddComponent<engine::Canvas>();
    tools->AddComponent<ScreenShotManager>();

    engine::GameObject* label = engine::GameObject::Create("Version", &tools->transform(), true);
    label->AddComponent<engine::Text>();
    label->AddComponent<OutputVersion>();
    return *tools;
}

}  // namespace Halvorn::VazizuvIR
