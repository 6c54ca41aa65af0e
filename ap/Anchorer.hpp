#pragma once
// Owns the one anchor of the access-point experience.
//
// Placement puts a proxy under a new anchor (AddProxyAnchor), whose collider stands for the
// content while the placement is confirmed; a lost proxy goes with its anchor (RemoveAnchor); a
// confirmed placement adds the content under the same anchor, next to the proxy
// (AddExperienceAnchor). There is at most one anchor at a time: adding one removes the previous.

#include "common/Singleton.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Pose.hpp"
#include "engine/platform/ARAnchor.hpp"
#include "engine/platform/Anchors.hpp"

#include <memory>

namespace Halvorn::engine {
class Collider;
class GameObject;
struct Template;
}  // namespace Halvorn::engine

namespace Halvorn::AP_RF_AR {

class Anchorer : public AR::Common::Singleton<Anchorer> {
  public:
    // The anchor service, taken at start-up (the installed backend; the null one when none).
    std::shared_ptr<engine::Anchors> _arAnchorManager;
    // The current anchor; null when none.
    engine::Ref<engine::ARAnchor> _anchor;
    // The proxy under the anchor.
    engine::Ref<engine::GameObject> proxyObj;

    // Set in the scene: the proxy (with a collider on itself or a child) and the content.
    const engine::Template* proxyAnchorTemplate = nullptr;
    const engine::Template* anchorTemplate = nullptr;

    // A new anchor at pose with the proxy under it; the proxy's collider, or null when the anchor
    // service refused the pose or the proxy has no collider.
    engine::Collider* AddProxyAnchor(const engine::Pose& pose);
    // A new anchor at pose in _anchor (null when the service refuses it).
    void AddAnchor(const engine::Pose& pose);
    // The collider on proxyObj itself, else the first one among its active children.
    engine::Collider* LookupAnchorCollider() const;
    // Removes the anchor, with the proxy and anything else under it.
    void RemoveAnchor();
    void CleanProxyAnchor() { RemoveAnchor(); }
    // The content under the anchor.
    void AddExperienceAnchor();

    void Start() override;

  private:
    engine::Anchors& anchors() const;
};

}  // namespace Halvorn::AP_RF_AR
