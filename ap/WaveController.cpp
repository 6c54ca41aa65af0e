#include "ap/WaveController.hpp"

#include "engine/core/Mathf.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::AP_RF_AR {

void WaveController::Start() {
    StartRoutine(grow());
}

Halvorn::engine::Routine WaveController::grow() {
    float t = 0.0f;
    while (t < 1.0f) {
        t += Halvorn::engine::Time::deltaTime() / GrowSeconds;
        const float s = animationCurve.Evaluate(Halvorn::engine::Mathf::Clamp01(t));
        transform().SetLocalScale(Halvorn::engine::Vector3::one() * s);
        co_await Halvorn::engine::NextFrame{};
    }
}

}  // namespace Halvorn::AP_RF_AR
