#pragma once
// Anchors for a world that does not drift (the simulator's): each anchor is a scene object named
// "Anchor" at the pose, under `origin` when set (the session origin; the pose is then local to
// it), else at the scene root. They stay where they were put.

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Anchors.hpp"

#include <vector>

namespace Halvorn::engine {

class SceneAnchors : public Anchors {
  public:
    ARAnchor* AddAnchor(const Pose& pose) override;
    bool RemoveAnchor(ARAnchor* anchor) override;

    Ref<Transform> origin;
    // The anchors made here and not removed or destroyed.
    std::vector<ARAnchor*> anchors() const;

  private:
    std::vector<Ref<ARAnchor>> anchors_;
    uint64_t nextId_ = 1;
};

}  // namespace Halvorn::engine
