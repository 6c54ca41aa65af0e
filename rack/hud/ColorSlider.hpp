#pragma once
// A two-part progress fill: a top and a bottom fill image coloured from a gradient at the value
// and filled to the value, at least half.

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/Gradient.hpp"

namespace Halvorn::engine {
class Image;
class Slider;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class ColorSlider : public engine::Component {
  public:
    int n = 0;
    engine::Slider* mySlider = nullptr;
    // Set in the scene.
    engine::Gradient gradient;
    engine::Image* topFill = nullptr;
    engine::Image* bottomFill = nullptr;

    // A slider's value change: colour, then fill.
    void SliderValue(float value);
    void ChangeFillValue(float value);
    engine::Color ColorFromGradient(float value) const;
};

}  // namespace Halvorn::VazizuvIR
