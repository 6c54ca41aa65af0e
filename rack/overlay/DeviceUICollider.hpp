#pragma once
// The aim target of a tracked pattern: a child of the tracked-image object whose collider covers
// the pattern's area. At the end of every frame it casts the ray through the middle of the screen
// against its own collider alone and counts how long the ray has hit it without a miss; a single
// miss starts the count again.

#include "engine/core/Component.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Routine.hpp"

namespace Halvorn::engine {
class Collider;
}

namespace Halvorn::VazizuvIR {

class DeviceUICollider : public engine::Component {
  public:
    // Length of the aim ray.
    static constexpr float MaxRayDistance = engine::Mathf::Infinity;
    // Seconds of uninterrupted hits that count as focus.
    static constexpr float RaycastPersistanceTime = 0.1f;

    // This object's collider, taken at start.
    engine::Collider* _collider = nullptr;
    // Seconds the aim ray has hit the collider without a miss.
    float accumulatedTime = 0.0f;

    bool HasFocusedScanpointOnDevice() const { return accumulatedTime >= RaycastPersistanceTime; }

    void Start() override;

    // Removes this object (and with it the ray routine).
    void Dispose();

  private:
    engine::Routine RayRoutine();
    // One aim test against the collider: adds the frame's time on a hit, starts again on a miss.
    void castAimRay();
};

}  // namespace Halvorn::VazizuvIR
