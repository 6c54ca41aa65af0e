#pragma once
// Feature points of the simulator: one point cloud ("Feature Points", at the world origin, so its
// positions are world positions) that gathers the world's candidate points as the camera sees
// them. A point joins when, during tracking, it is in front of the camera and inside the picture,
// no farther than the scenario's distance, on a surface that faces the camera. Points stay once
// found. The cloud object is a scene object: a scene load destroys it and starts a new session,
// which finds its points afresh.

#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Pose.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"

namespace Halvorn::Sim {

class SimWorld;

class SimFeaturePoints : public engine::FeaturePoints {
  public:
    static constexpr const char* CloudObjectName = "Feature Points";
    static constexpr uint64_t CloudTrackableId = 1;

    explicit SimFeaturePoints(SimWorld& world);

    std::vector<engine::ARPointCloud*> pointClouds() const override;

    // Forgets what was found (a new session).
    void Restart();
    // Looks through the camera at `pose` (tracking only): new points join the cloud, which is made
    // on the first point. Returns how many joined.
    int Update(const engine::Pose& pose, bool tracking);

    // Points found so far on scenario plane `plane`.
    int foundOnPlane(int plane) const;
    const std::vector<bool>& found() const { return found_; }
    int foundCount() const { return foundCount_; }

  private:
    SimWorld& world_;
    std::vector<bool> found_;
    std::vector<int> foundPerPlane_;
    int foundCount_ = 0;
    engine::Ref<engine::ARPointCloud> cloud_;
};

}  // namespace Halvorn::Sim
