/*
 * Classifies how the anchored object lies by testing one dot product against fixed bands, and
 * turns the resulting enum value into constant text.
 */
#include "ap/APAnchor.hpp"

#include "engine/core/Transform.hpp"
#include "engine/core/Vector3.hpp"

#include <cmath>

namespace Halvorn::AP_RF_AR {

std::string_view APAnchor::OrientationName(APOrientation orientation) {
    switch (orientation) {
        case APOrientation::Unknown:
            return "Unknown";
        case APOrientation::Vertical:
            return "Vertical";
        case APOrientation::HorizontalUp:
            return "HorizontalUp";
        case APOrientation::HorizontalDown:
            return "HorizontalDown";
    }
    return "Unknown";
}

APAnchor::APOrientation APAnchor::Orientation() const {
    // For unit axes d is the cosine of the tilt: 0.95 gives HorizontalDown, while 0.5, a tilt of
    // 60 degrees, lies between the bands and gives Unknown.
    const float d = engine::Vector3::Dot(transform().up(), engine::Vector3::up());
    if (std::fabs(d) < 0.1f) return APOrientation::Vertical;
    if (d > 0.9f) return APOrientation::HorizontalDown;
    if (d < -0.9f) return APOrientation::HorizontalUp;
    return APOrientation::Unknown;
}

}  // namespace Halvorn::AP_RF_AR
