/*
 * Supplies two templates, each a name plus a function that fills in the root object it is given.
 * The proxy is a small marker tree, while the anchor content nests the scene's RF content and
 * reuses its AP canvas builder for the panel in the room.
 */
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

const engine::Template& ApPlacementTemplates::Proxy() {
    // A function-local static is built once, on the first call, so callers may keep its address.
    static const engine::Template proxy{
        std::string(ProxyName), [](engine::GameObject& root) {
            auto* marker = root.AddComponent<ProxyAnchor>();
            auto* collider = root.AddComponent<engine::Collider>();
            collider->size = engine::Vector3(ProxySize, ProxySize, ProxySize);
            engine::GameObject* debug = engine::GameObject::Create("Debug", &root.transform());
            debug->SetActive(false);
            marker->debugObject = debug;
        }};
    return proxy;
}

const engine::Template& ApPlacementTemplates::AnchorContent() {
    static const engine::Template content{
        std::string(AnchorContentName), [](engine::GameObject& root) {
            root.AddComponent<APAnchor>();
            // RF content, debug axis and panel are siblings under the root, so scaling the first
            // or turning the last leaves the others alone.
            engine::Instantiate(ApScene::ContentTemplate(), &root.transform());

            engine::GameObject* axis =
                engine::GameObject::Create(std::string(DebugAxisName), &root.transform());
            axis->AddComponent<APAnchorDebugAxis>();

            engine::GameObject* panel =
                engine::GameObject::Create(std::string(PanelName), &root.transform());
            // The turning component gets an object of its own: on the canvas it would compete with
            // the fixed half turn set below.
            panel->AddComponent<RotateTowardsCamera>();
            engine::GameObject& canvas = ApScene::AddAPCanvas(panel->transform());
            canvas.GetComponent<engine::Canvas>()->SetRenderMode(
                engine::Canvas::RenderMode::WorldSpace);
            // At this scale the canvas's 800 x 420 pixel panel measures 0.4 m by 0.21 m.
            canvas.transform().SetLocalScale(engine::Vector3(PanelScale, PanelScale, PanelScale));
            // The panel object looks at the camera; a canvas is read looking along its forward
            // axis, so it turns round to face the camera.
            canvas.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        }};
    return content;
}

}  // namespace Halvorn::AP_RF_AR
