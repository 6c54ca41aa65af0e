#pragma once
// Calibration canvas templates: phone and tablet.

#include "engine/core/Template.hpp"

namespace Halvorn::VazizuvIR {

struct CalibrationUITemplate {
    Halvorn::engine::Template iPhone;
    Halvorn::engine::Template iPad;
};

}  // namespace Halvorn::VazizuvIR
