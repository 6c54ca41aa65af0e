/*
 * Scales an object over time through a routine that Start launches and that resumes once per
 * frame.
 */
#include "ap/WaveController.hpp"

#include "engine/core/Mathf.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::AP_RF_AR {

void WaveController::Start() {
    StartRoutine(grow());
}

engine::Routine WaveController::grow() {
    float t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime() / GrowSeconds;
        // The last step can carry t past 1; the clamp makes it land on the curve's end.
        const float s = animationCurve.Evaluate(engine::Mathf::Clamp01(t));
        transform().SetLocalScale(engine::Vector3::one() * s);
        co_await engine::NextFrame{};
    }
}

}  // namespace Halvorn::AP_RF_AR
