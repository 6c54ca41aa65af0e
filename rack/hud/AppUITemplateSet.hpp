#pragma once
// One variant of the set-up canvas: the canvas and one scanned-device entry.

#include "engine/core/Template.hpp"

namespace Halvorn::VazizuvIR {

struct AppUITemplateSet {
    engine::Template AppCanvasPreset;
    engine::Template spatialRecordTemplate;
};

}  // namespace Halvorn::VazizuvIR
