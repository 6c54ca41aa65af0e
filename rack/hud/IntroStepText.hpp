#pragma once
// One step of the guidance: a title and a description line.

#include <string>

namespace Halvorn::VazizuvIR {

class IntroStepText {
  public:
    IntroStepText(std::string title, std::string description);

    std::string title;
    std::string description;

    bool operator==(const IntroStepText&) const = default;
};

}  // namespace Halvorn::VazizuvIR
