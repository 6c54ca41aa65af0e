#pragma once
// Raycasts from a point of the screen against what world tracking has found: planes and feature
// points. Backends implement CastRay; Raycast keeps only the asked-for kinds and orders the hits
// nearest first. Accessor pattern: see ServiceSlot.hpp.

#include "engine/core/Vector2.hpp"
#include "engine/platform/ARRaycastHit.hpp"
#include "engine/platform/Service.hpp"
#include "engine/platform/TrackableType.hpp"

#include <memory>
#include <vector>

namespace Halvorn::engine {

class NullRaycasts;

class Raycasts : public Service<Raycasts, NullRaycasts> {
  public:
    virtual ~Raycasts() = default;

    // screenPoint in pixels, origin at the lower left. hits is cleared, then holds every hit of a
    // kind in `types`, nearest first (equal distances keep the backend's order). True when there is
    // at least one. The list can be reused from frame to frame.
    bool Raycast(Vector2 screenPoint, std::vector<ARRaycastHit>& hits,
                 TrackableType types = TrackableType::All);

  protected:
    // Appends the hits of the ray through screenPoint, in any order. Hits of other kinds than
    // `types`, behind the camera or at no real distance are dropped by Raycast.
    virtual void CastRay(Vector2 screenPoint, TrackableType types,
                         std::vector<ARRaycastHit>& hits) = 0;
};

}  // namespace Halvorn::engine
