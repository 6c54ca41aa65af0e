#pragma once
// Placeholder for user preferences; holds nothing yet.

#include "engine/core/Component.hpp"

namespace Halvorn::VazizuvIR {

class UserPrefsManager : public engine::Component {};

}  // namespace Halvorn::VazizuvIR
