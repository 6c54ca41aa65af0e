/*
 * Adds host notification to the scene anchors and applies the host's updates to them by id. The
 * base class does the adding and removing, and the host is told only after that succeeded. Update
 * does not call back, so a pose fed by the host is not echoed to it.
 */
#include "bindings/HostAnchors.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/ARAnchor.hpp"

namespace Halvorn::AR::Bindings {

Halvorn::engine::ARAnchor* HostAnchors::AddAnchor(const Halvorn::engine::Pose& pose) {
    Halvorn::engine::ARAnchor* anchor = SceneAnchors::AddAnchor(pose);
    if (anchor && tell_) tell_(anchor->trackableId, true, pose);
    return anchor;
}

bool HostAnchors::RemoveAnchor(Halvorn::engine::ARAnchor* anchor) {
    // Id and pose are copied before the removal, so the notification does not touch the anchor
    // afterwards. A null anchor gives id 0 and the identity pose.
    const uint64_t id = anchor ? anchor->trackableId : 0;
    const Halvorn::engine::Pose pose =
        anchor ? Halvorn::engine::Pose{anchor->transform().localPosition(),
                                       anchor->transform().localRotation()}
               : Halvorn::engine::Pose::identity();
    const bool removed = SceneAnchors::RemoveAnchor(anchor);
    if (removed && tell_) tell_(id, false, pose);
    return removed;
}

Halvorn::engine::ARAnchor* HostAnchors::Find(uint64_t anchorId) const {
    for (Halvorn::engine::ARAnchor* anchor : anchors())
        if (anchor->trackableId == anchorId) return anchor;
    return nullptr;
}

bool HostAnchors::Update(uint64_t anchorId, const Halvorn::engine::Pose& pose,
                         Halvorn::engine::TrackingState state) {
    Halvorn::engine::ARAnchor* anchor = Find(anchorId);
    if (!anchor) return false;
    anchor->transform().SetLocalPosition(pose.position);
    anchor->transform().SetLocalRotation(pose.rotation);
    anchor->trackingState = state;
    return true;
}

}  // namespace Halvorn::AR::Bindings
