#pragma once
// Nothing tracked, nothing hit.

#include "engine/platform/Raycasts.hpp"

namespace Halvorn::engine {

class NullRaycasts : public Raycasts {
  protected:
    void CastRay(Vector2, TrackableType, std::vector<ARRaycastHit>&) override {}
};

}  // namespace Halvorn::engine
