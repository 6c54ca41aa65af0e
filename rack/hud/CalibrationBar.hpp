#pragma once
// The segmented calibration progress bar. Item i fills numberOfSections times faster than the
// progress divided by i + 1, so earlier items fill first: with 20 sections item 0 is full at 0.05
// and item 19 at 1. Each item shows at least half and takes the gradient's colour at its fill.

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/Gradient.hpp"

#include <vector>

namespace Halvorn::engine {
class Slider;
}

namespace Halvorn::VazizuvIR {

class CalibrationBarItem;

class CalibrationBar : public engine::Component {
  public:
    engine::Slider* mySlider = nullptr;
    // Set in the scene.
    engine::Gradient gradient;
    // The number of items, counted at start-up.
    int numberOfBarItems = 0;
    int numberOfSections = 20;
    // Set in the scene.
    std::vector<CalibrationBarItem*> calibrationBarItems;

    // Shows a progress value (0..1) on the items.
    void SplitBarItemsValues(float value);
    // A slider's value change: the same as SplitBarItemsValues.
    void SliderValue(float value);
    engine::Color ColorFromGradient(float value) const;

    void Start() override;
};

}  // namespace Halvorn::VazizuvIR
