#pragma once
// Marks the object of the user prompt (the place-anchor button and what goes with it).

#include "engine/core/Component.hpp"

namespace Halvorn::AP_RF_AR {

class UserPrompt : public engine::Component {};

}  // namespace Halvorn::AP_RF_AR
