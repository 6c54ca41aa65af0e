/*
 * Takes both strings by value and moves them into the step, sparing temporaries a copy.
 */
#include "rack/hud/IntroStepText.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

IntroStepText::IntroStepText(std::string title, std::string description)
    : title(std::move(title)), description(std::move(description)) {}

}  // namespace Halvorn::VazizuvIR
