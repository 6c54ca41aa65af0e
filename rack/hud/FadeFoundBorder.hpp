#pragma once
// Flashes the device-found border of the set-up screen: fade in, hold, fade out, each lasting
// fadingSpeed seconds of game time. The alpha follows the curve over each fade and lands exactly
// on 1 after a fade-in and on 0 after a fade-out.

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/AnimationCurve.hpp"

#include <cstdint>

namespace Halvorn::engine {
class Canvas;
class Image;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class FadeFoundBorder : public engine::Component {
  public:
    enum class Direction : int32_t { FadeIn = 0, FadeOut = 1 };

    // Set in the scene.
    engine::Image* imageDetectedBorder = nullptr;
    engine::Canvas* canvas = nullptr;
    // 0..1 onto the alpha; without keys an ease-in-out from (0, 0) to (1, 1) is used.
    engine::AnimationCurve animationCurve;
    // Seconds of each fade and of the hold between them.
    float fadingSpeed = 0.25f;

    // Starts the fade-in, hold, fade-out of the border.
    void FadeFoundImageBorder();
    // Fades the image's alpha along the curve over `duration` seconds, a step at the end of each
    // frame. A duration that is not positive goes straight to the end alpha.
    engine::Routine FadeCanvas(engine::Image* image, Direction direction, float duration);

    void Start() override;
    void OnDisable() override;

  private:
    engine::Routine fadeInHoldFadeOut();
};

}  // namespace Halvorn::VazizuvIR
