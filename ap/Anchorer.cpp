/*
 * Keeps one anchor in the anchor service and instantiates objects as children of its transform.
 * AddProxyAnchor goes through AddAnchor, which first clears any earlier anchor;
 * AddExperienceAnchor needs that anchor to be still there. Before Start, or without an installed
 * backend, calls go to the service's default instance.
 */
#include "ap/Anchorer.hpp"

#include "engine/core/Collider.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"

namespace Halvorn::AP_RF_AR {

void Anchorer::Start() {
    _arAnchorManager = engine::Anchors::InstalledBackend();
}

engine::Anchors& Anchorer::anchors() const {
    return _arAnchorManager ? *_arAnchorManager : engine::Anchors::Instance();
}

void Anchorer::AddAnchor(const engine::Pose& pose) {
    // This also drops the old proxy, so a collider returned earlier must no longer be used.
    if (_anchor) RemoveAnchor();
    _anchor = anchors().AddAnchor(pose);
}

engine::Collider* Anchorer::AddProxyAnchor(const engine::Pose& pose) {
    AddAnchor(pose);
    if (!_anchor) {
        engine::Debug::LogWarning("No anchor could be placed at the placement pose");
        return nullptr;
    }
    if (proxyAnchorTemplate == nullptr) {
        engine::Debug::LogError("Anchorer has no proxy template");
        // The new anchor stays in place here, so a null result does not mean that there is no
        // anchor.
        return nullptr;
    }
    proxyObj = engine::Instantiate(*proxyAnchorTemplate, &_anchor->transform());
    return LookupAnchorCollider();
}

engine::Collider* Anchorer::LookupAnchorCollider() const {
    engine::GameObject* proxy = proxyObj.get();
    if (proxy == nullptr) return nullptr;
    if (auto* own = proxy->GetComponent<engine::Collider>()) return own;
    return proxy->GetComponentInChildren<engine::Collider>(false);
}

void Anchorer::RemoveAnchor() {
    // Without a live anchor the service call is skipped, but both references are still cleared, so
    // a second call changes nothing.
    if (engine::ARAnchor* anchor = _anchor.get()) anchors().RemoveAnchor(anchor);
    _anchor = nullptr;
    proxyObj = nullptr;
}

void Anchorer::AddExperienceAnchor() {
    if (!_anchor) {
        engine::Debug::LogWarning("No anchor to place the experience under");
        return;
    }
    if (anchorTemplate == nullptr) {
        engine::Debug::LogError("Anchorer has no content template");
        return;
    }
    // The instance is not kept in a field and nothing checks for an earlier one: each call adds
    // another copy.
    engine::Instantiate(*anchorTemplate, &_anchor->transform());
}

}  // namespace Halvorn::AP_RF_AR
