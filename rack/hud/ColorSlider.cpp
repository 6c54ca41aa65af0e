/*
 * Shows a slider value as colour and fill on two images, either of which may be unset.
 */
#include "rack/hud/ColorSlider.hpp"

#include "engine/ui/Image.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

void ColorSlider::SliderValue(float value) {
    // The colour uses the raw value and only the fill is raised: 0.2 takes the colour at 0.2 but
    // fills to 0.5.
    const engine::Color c = ColorFromGradient(value);
    if (topFill) topFill->color = c;
    if (bottomFill) bottomFill->color = c;
    ChangeFillValue(value);
}

void ColorSlider::ChangeFillValue(float value) {
    const float fill = std::max(value, 0.5f);
    if (topFill) topFill->SetFillAmount(fill);
    if (bottomFill) bottomFill->SetFillAmount(fill);
}

engine::Color ColorSlider::ColorFromGradient(float value) const {
    return gradient.Evaluate(value);
}

}  // namespace Halvorn::VazizuvIR
