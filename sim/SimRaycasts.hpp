#pragma once
// Raycasts of the simulator, from a screen point through the tracked camera (no hits while world
// tracking does not track).
//
// Planes: every scenario plane whose front the ray meets. A plane counts as detected once the
// feature points found on it reach the scenario's plane-detection count. One hit per plane, of the
// most specific kind that was asked for: on a detected plane inside its rectangle
// PlaneInsidePolygon, else PlaneInsideBounds (the polygon is the rectangle), else PlaneInfinite;
// outside the rectangle only PlaneInfinite; a plane not yet detected gives PlaneEstimated inside
// its rectangle. The hit's up axis is the plane's normal.
// Feature points: the found point closest to the ray, within 3 degrees of it, as one hit with
// the point cloud's trackable id and no rotation.

#include "engine/platform/Raycasts.hpp"

#include <functional>
#include <span>

namespace Halvorn::Sim {

class SimWorld;
class SimFeaturePoints;
class SimWorldTracking;

class SimRaycasts : public engine::Raycasts {
  public:
    // Trackable ids of planes: PlaneIdBase + the plane's index in the scenario.
    static constexpr uint64_t PlaneIdBase = 1000;
    static constexpr float FeaturePointDegrees = 3.0f;

    SimRaycasts(SimWorld& world, const SimFeaturePoints& points, const SimWorldTracking& tracking)
        : world_(world), points_(points), tracking_(tracking) {}

    // Sees each raycast the module made and the hits the world gave it.
    std::function<void(engine::Vector2 screenPoint, engine::TrackableType types,
                       std::span<const engine::ARRaycastHit> hits)>
        onCast;

  protected:
    void CastRay(engine::Vector2 screenPoint, engine::TrackableType types,
                 std::vector<engine::ARRaycastHit>& hits) override;

  private:
    void castRay(engine::Vector2 screenPoint, engine::TrackableType types,
                 std::vector<engine::ARRaycastHit>& hits);

    SimWorld& world_;
    const SimFeaturePoints& points_;
    const SimWorldTracking& tracking_;
};

}  // namespace Halvorn::Sim
