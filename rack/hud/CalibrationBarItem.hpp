#pragma once
// One segment of the calibration bar: a top and a bottom fill image that fill and colour together.

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"

namespace Halvorn::engine {
class Image;
}

namespace Halvorn::VazizuvIR {

class CalibrationBarItem : public engine::Component {
  public:
    // Set in the scene.
    engine::Image* topImage = nullptr;
    engine::Image* bottomImage = nullptr;

    // Both images' fill amount (clamped to 0..1 by the images).
    void FillAmount(float v);
    // Both images' colour.
    void ChangeColorGradient(engine::Color c);
    // Fill at least half, then the colour.
    void UpdateValues(float v, engine::Color c);
};

}  // namespace Halvorn::VazizuvIR
