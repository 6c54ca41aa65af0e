#include "ap/Anchorer.hpp"

#include "engine/core/Collider.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"

namespace Halvorn::AP_RF_AR {

void Anchorer::Start() {
    _arAnchorManager = Halvorn::engine::Anchors::InstalledBackend();
}

Halvorn::engine::Anchors& Anchorer::anchors() const {
    return _arAnchorManager ? *_arAnchorManager : Halvorn::engine::Anchors::Instance();
}

void Anchorer::AddAnchor(const Halvorn::engine::Pose& pose) {
    if (_anchor) RemoveAnchor();
    _anchor = anchors().AddAnchor(pose);
}

Halvorn::engine::Collider* Anchorer::AddProxyAnchor(const Halvorn::engine::Pose& pose) {
    AddAnchor(pose);
    if (!_anchor) {
        Halvorn::engine::Debug::LogWarning("No anchor could be placed at the placement pose");
        return nullptr;
    }
    if (proxyAnchorTemplate == nullptr) {
        Halvorn::engine::Debug::LogError("Anchorer has no proxy template");
        return nullptr;
    }
    proxyObj = Halvorn::engine::Instantiate(*proxyAnchorTemplate, &_anchor->transform());
    return LookupAnchorCollider();
}

Halvorn::engine::Collider* Anchorer::LookupAnchorCollider() const {
    Halvorn::engine::GameObject* proxy = proxyObj.get();
    if (proxy == nullptr) return nullptr;
    if (auto* own = proxy->GetComponent<Halvorn::engine::Collider>()) return own;
    return proxy->GetComponentInChildren<Halvorn::engine::Collider>(false);
}

void Anchorer::RemoveAnchor() {
    if (Halvorn::engine::ARAnchor* anchor = _anchor.get()) anchors().RemoveAnchor(anchor);
    _anchor = nullptr;
    proxyObj = nullptr;
}

void Anchorer::AddExperienceAnchor() {
    if (!_anchor) {
        Halvorn::engine::Debug::LogWarning("No anchor to place the experience under");
        return;
    }
    if (anchorTemplate == nullptr) {
        Halvorn::engine::Debug::LogError("Anchorer has no content template");
        return;
    }
    Halvorn::engine::Instantiate(*anchorTemplate, &_anchor->transform());
}

}  // namespace Halvorn::AP_RF_AR
