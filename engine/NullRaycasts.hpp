#pragma once
// Nothing tracked, nothing hit.

#include "engine/Raycasts.hpp"

namespace engine {

class NullRaycasts : public Raycasts {
  protected:
    void CastRay(Vector2, TrackableType, std::vector<ARRaycastHit>&) override {}
};

}  // namespace engine
