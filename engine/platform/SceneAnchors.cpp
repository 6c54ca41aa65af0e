/*
 * Keeps a list of references to the anchors it has created as scene objects. Adding creates the
 * object and records it; removing drops the record and requests destruction. An object can also be
 * destroyed from elsewhere, so the methods allow for dead or dying entries.
 */
#include "engine/platform/SceneAnchors.hpp"

#include "engine/core/GameObject.hpp"

#include <algorithm>

namespace Halvorn::engine {

ARAnchor* SceneAnchors::AddAnchor(const Pose& pose) {
    // Drops references to anchors that are gone, so the list does not keep growing.
    std::erase_if(anchors_, [](const Ref<ARAnchor>& a) { return !a; });
    GameObject* object = GameObject::Create("Anchor", origin.get());
    object->transform().SetLocalPosition(pose.position);
    object->transform().SetLocalRotation(pose.rotation);
    auto* anchor = object->AddComponent<ARAnchor>();
    anchor->trackableId = nextId_++;
    anchors_.emplace_back(anchor);
    return anchor;
}

bool SceneAnchors::RemoveAnchor(ARAnchor* anchor) {
    if (!anchor) return false;
    auto it = std::find_if(anchors_.begin(), anchors_.end(),
                           [anchor](const Ref<ARAnchor>& a) { return a.get() == anchor; });
    if (it == anchors_.end()) return false;
    anchors_.erase(it);
    // The object is already on its way out: the record is dropped, but this call did not cause the
    // removal and returns false.
    if (anchor->gameObject().destroyRequested()) return false;
    Object::Destroy(&anchor->gameObject());
    return true;
}

std::vector<ARAnchor*> SceneAnchors::anchors() const {
    std::vector<ARAnchor*> out;
    for (const auto& a : anchors_)
        if (a && !a->gameObject().destroyRequested()) out.push_back(a.get());
    return out;
}

}  // namespace Halvorn::engine
