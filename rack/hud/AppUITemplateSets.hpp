#pragma once
// Set-up canvas variants: phone and tablet.

#include "rack/hud/AppUITemplateSet.hpp"

namespace Halvorn::VazizuvIR {

struct AppUITemplateSets {
    AppUITemplateSet iPhone;
    AppUITemplateSet iPad;
};

}  // namespace Halvorn::VazizuvIR
