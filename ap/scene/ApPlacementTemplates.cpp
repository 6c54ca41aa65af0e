#include "ap/scene/ApPlacementTemplates.hpp"

#include "ap/APAnchor.hpp"
#include "ap/APAnchorDebugAxis.hpp"
#include "ap/ProxyAnchor.hpp"
#include "ap/RotateTowardsCamera.hpp"
#include "ap/scene/ApScene.hpp"
#include "engine/core/Collider.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/ui/Canvas.hpp"

#include <string>

namespace Halvorn::AP_RF_AR {

const Halvorn::engine::Template& ApPlacementTemplates::Proxy() {
    static const Halvorn::engine::Template proxy{
        std::string(ProxyName), [](Halvorn::engine::GameObject& root) {
            auto* marker = root.AddComponent<ProxyAnchor>();
            auto* collider = root.AddComponent<Halvorn::engine::Collider>();
            collider->size = Halvorn::engine::Vector3(ProxySize, ProxySize, ProxySize);
            Halvorn::engine::GameObject* debug =
                Halvorn::engine::GameObject::Create("Debug", &root.transform());
            debug->SetActive(false);
            marker->debugObject = debug;
        }};
    return proxy;
}

const Halvorn::engine::Template& ApPlacementTemplates::AnchorContent() {
    static const Halvorn::engine::Template content{
        std::string(AnchorContentName), [](Halvorn::engine::GameObject& root) {
            root.AddComponent<APAnchor>();
            Halvorn::engine::Instantiate(ApScene::ContentTemplate(), &root.transform());

            Halvorn::engine::GameObject* axis =
                Halvorn::engine::GameObject::Create(std::string(DebugAxisName), &root.transform());
            axis->AddComponent<APAnchorDebugAxis>();

            Halvorn::engine::GameObject* panel =
                Halvorn::engine::GameObject::Create(std::string(PanelName), &root.transform());
            panel->AddComponent<RotateTowardsCamera>();
            Halvorn::engine::GameObject& canvas = ApScene::AddAPCanvas(panel->transform());
            canvas.GetComponent<Halvorn::engine::Canvas>()->SetRenderMode(
                Halvorn::engine::Canvas::RenderMode::WorldSpace);
            canvas.transform().SetLocalScale(
                Halvorn::engine::Vector3(PanelScale, PanelScale, PanelScale));
            // The panel object looks at the camera; a canvas is read looking along its forward
            // axis, so it turns round to face the camera.
            canvas.transform().SetLocalRotation(
                Halvorn::engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        }};
    return content;
}

}  // namespace Halvorn::AP_RF_AR
