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

class ColorSlider : public Halvorn::engine::Component {
  public:
    int n = 0;
    Halvorn::engine::Slider* mySlider = nullptr;
    // Set in the scene.
    Halvorn::engine::Gradient gradient;
    Halvorn::engine::Image* topFill = nullptr;
    Halvorn::engine::Image* bottomFill = nullptr;

    // A slider's value change: colour, then fill.
    void SliderValue(float value);
    void ChangeFillValue(float value);
    Halvorn::engine::Color ColorFromGradient(float value) const;
};

}  // namespace Halvorn::VazizuvIR
