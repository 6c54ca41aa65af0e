#include "ap/scene/ApScene.hpp"

#include "ap/NativeComManager.hpp"
#include "engine/GameObject.hpp"
#include "engine/SceneManager.hpp"

#include <string>

namespace Halvorn::AP_RF_AR {

void ApScene::Register() {
    engine::SceneManager::Register(std::string(Name), &ApScene::Compose);
}

void ApScene::Compose() {
    AddBridge();
}

engine::GameObject& ApScene::AddBridge() {
    engine::GameObject* bridge = engine::GameObject::Create(std::string(BridgeObjectName));
    bridge->AddComponent<NativeComManager>();
    return *bridge;
}

}  // namespace Halvorn::AP_RF_AR
