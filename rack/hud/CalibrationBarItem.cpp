/*
 * Applies one fill and one colour to both images of a segment, skipping an image that is not set.
 */
#include "rack/hud/CalibrationBarItem.hpp"

#include "engine/ui/Image.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

void CalibrationBarItem::FillAmount(float v) {
    if (topImage) topImage->SetFillAmount(v);
    if (bottomImage) bottomImage->SetFillAmount(v);
}

void CalibrationBarItem::ChangeColorGradient(engine::Color c) {
    if (topImage) topImage->color = c;
    if (bottomImage) bottomImage->color = c;
}

void CalibrationBarItem::UpdateValues(float v, engine::Color c) {
    // A value of 0.2 is raised to 0.5, while 2.5 passes through unchanged.
    FillAmount(std::max(v, 0.5f));
    ChangeColorGradient(c);
}

}  // namespace Halvorn::VazizuvIR
