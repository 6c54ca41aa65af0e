#pragma once
// Layout manager of the tablet calibration canvas: one layout for both orientations.

#include "rack/hud/Cali_LayoutAdjustManagerBase.hpp"

namespace Halvorn::VazizuvIR {

class Cali_LayoutAdjustManager_iPad : public Cali_LayoutAdjustManagerBase {};

}  // namespace Halvorn::VazizuvIR
