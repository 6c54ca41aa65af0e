#pragma once
// Calibration canvas templates: phone and tablet.

#include "engine/core/Template.hpp"

namespace Halvorn::VazizuvIR {

struct CalibrationUITemplate {
    engine::Template iPhone;
    engine::Template iPad;
};

}  // namespace Halvorn::VazizuvIR
