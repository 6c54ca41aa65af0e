#pragma once
// A grow-in of the object it sits on: from its start, the local scale follows the curve over
// GrowSeconds (uniform on all three axes); the last scale applied is the curve's value at 1.

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/AnimationCurve.hpp"

namespace Halvorn::AP_RF_AR {

class WaveController : public engine::Component {
  public:
    static constexpr float GrowSeconds = 1.5f;

    // Set in the scene: maps 0..1 onto the scale factor.
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    void Start() override;

  private:
    engine::Routine grow();
};

}  // namespace Halvorn::AP_RF_AR
