/*
 * Spreads one progress value over the bar's items, giving each its own fill and the gradient
 * colour for it.
 */
#include "rack/hud/CalibrationBar.hpp"

#include "rack/hud/CalibrationBarItem.hpp"

#include <algorithm>

namespace Halvorn::VazizuvIR {

void CalibrationBar::Start() {
    // Stays 0 until Start, so values sent earlier change nothing.
    numberOfBarItems = static_cast<int>(calibrationBarItems.size());
}

void CalibrationBar::SplitBarItemsValues(float value) {
    // Guards against a list shortened after Start; items added later are not driven.
    const int count = std::min(numberOfBarItems, static_cast<int>(calibrationBarItems.size()));
    for (int i = 0; i < count; ++i) {
        CalibrationBarItem* item = calibrationBarItems[static_cast<size_t>(i)];
        if (!item) continue;
        // Not clamped: with 20 sections, 0.5 gives item 3 a value of 2.5.
        const float t = static_cast<float>(numberOfSections) * value / static_cast<float>(i + 1);
        item->UpdateValues(t, gradient.Evaluate(t));
    }
}

void CalibrationBar::SliderValue(float value) {
    SplitBarItemsValues(value);
}

engine::Color CalibrationBar::ColorFromGradient(float value) const {
    return gradient.Evaluate(value);
}

}  // namespace Halvorn::VazizuvIR
