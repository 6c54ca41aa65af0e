/*
 * Runs the border flash as engine routines on this component. FadeFoundImageBorder starts a
 * sequence that awaits one FadeCanvas pass, waits out the hold and then starts a second pass the
 * other way. Each pass reads its alpha from animationCurve, which Start fills when the scene gave
 * it no keys, and disabling the component stops whatever is still running.
 */
#include "rack/hud/FadeFoundBorder.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Image.hpp"

namespace Halvorn::VazizuvIR {

void FadeFoundBorder::Start() {
    if (animationCurve.length() == 0) {
        engine::Debug::Log("Animation curve not assigned: Create a default animation curve");
        animationCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    }
}

void FadeFoundBorder::OnDisable() {
    StopAllRoutines();
}

void FadeFoundBorder::FadeFoundImageBorder() {
    StartRoutine(fadeInHoldFadeOut());
}

engine::Routine FadeFoundBorder::fadeInHoldFadeOut() {
    co_await FadeCanvas(imageDetectedBorder, Direction::FadeIn, fadingSpeed);
    co_await engine::WaitForSeconds(fadingSpeed);
    StartRoutine(FadeCanvas(imageDetectedBorder, Direction::FadeOut, fadingSpeed));
}

engine::Routine FadeFoundBorder::FadeCanvas(engine::Image* image, Direction direction,
                                            float duration) {
    // The border may go with its canvas while the fade runs.
    const engine::Ref<engine::Image> target(image);
    if (!target) co_return;
    const double start = engine::Time::time();
    const double end = start + static_cast<double>(duration);
    // Read once per fade: the colour is kept from here and only the alpha changes.
    const engine::Color rgb = target->color;
    if (duration > 0.0f) {
        while (engine::Time::time() <= end) {
            float p = static_cast<float>((engine::Time::time() - start) / duration);
            if (direction == Direction::FadeOut) p = 1.0f - p;
            if (!target) co_return;
            target->color = engine::Color(rgb.r, rgb.g, rgb.b, animationCurve.Evaluate(p));
            co_await engine::WaitForEndOfFrame{};
        }
    }
    if (!target) co_return;
    // The last step in the loop rarely falls exactly on the end time, so the end alpha is set
    // outright.
    target->color =
        engine::Color(rgb.r, rgb.g, rgb.b, direction == Direction::FadeIn ? 1.0f : 0.0f);
}

}  // namespace Halvorn::VazizuvIR
