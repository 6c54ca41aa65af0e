#include "bindings/HostAnchors.hpp"

#include "engine/ARAnchor.hpp"
#include "engine/GameObject.hpp"

namespace Halvorn::AR::Bindings {

engine::ARAnchor* HostAnchors::AddAnchor(const engine::Pose& pose) {
    engine::ARAnchor* anchor = SceneAnchors::AddAnchor(pose);
    if (anchor && tell_) tell_(anchor->trackableId, true, pose);
    return anchor;
}

bool HostAnchors::RemoveAnchor(engine::ARAnchor* anchor) {
    const uint64_t id = anchor ? anchor->trackableId : 0;
    const engine::Pose pose = anchor ? engine::Pose{anchor->transform().localPosition(),
                                                    anchor->transform().localRotation()}
                                     : engine::Pose::identity();
    const bool removed = SceneAnchors::RemoveAnchor(anchor);
    if (removed && tell_) tell_(id, false, pose);
    return removed;
}

engine::ARAnchor* HostAnchors::Find(uint64_t anchorId) const {
    for (engine::ARAnchor* anchor : anchors())
        if (anchor->trackableId == anchorId) return anchor;
    return nullptr;
}

bool HostAnchors::Update(uint64_t anchorId, const engine::Pose& pose, engine::TrackingState state) {
    engine::ARAnchor* anchor = Find(anchorId);
    if (!anchor) return false;
    anchor->transform().SetLocalPosition(pose.position);
    anchor->transform().SetLocalRotation(pose.rotation);
    anchor->trackingState = state;
    return true;
}

}  // namespace Halvorn::AR::Bindings
