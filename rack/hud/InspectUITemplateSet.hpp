#pragma once
// One variant of the inspection canvas: the canvas and its search result rows (a device
// title, an attachment on a port, the row shown when nothing matches).

#include "engine/core/Template.hpp"

namespace Halvorn::VazizuvIR {

struct InspectUITemplateSet {
    engine::Template inspectCanvasPreset;
    engine::Template deviceTitleTemplate;
    engine::Template clientResultTemplate;
    engine::Template noResultTemplate;
};

}  // namespace Halvorn::VazizuvIR
