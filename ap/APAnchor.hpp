#pragma once
// The root of the content placed at the access point. Orientation tells how its object lies
// from the dot product d of its up axis with the world's: |d| < 0.1 Vertical, d > 0.9
// HorizontalDown, d < -0.9 HorizontalUp, anything else Unknown.

#include "engine/core/Component.hpp"

#include <cstdint>
#include <string_view>

namespace Halvorn::AP_RF_AR {

class APAnchor : public engine::Component {
  public:
    enum class APOrientation : int32_t {
        Unknown = 0,
        Vertical = 1,
        HorizontalUp = 2,
        HorizontalDown = 3,
    };
    static std::string_view OrientationName(APOrientation orientation);

    APOrientation Orientation() const;
};

}  // namespace Halvorn::AP_RF_AR
