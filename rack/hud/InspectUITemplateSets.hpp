#pragma once
// Inspection canvas variants: phone and tablet.

#include "rack/hud/InspectUITemplateSet.hpp"

namespace Halvorn::VazizuvIR {

struct InspectUITemplateSets {
    InspectUITemplateSet iPhone;
    InspectUITemplateSet iPad;
};

}  // namespace Halvorn::VazizuvIR
