#pragma once
// What the user reads on the access-point experience's screen, looked at after every frame and
// written to the transcript (as screen entries) whenever it changes: the banner's sentence, the
// place-anchor button (shown or hidden) and the AP panel's texts (name, signal, Wi-Fi experience,
// clients). An element that is not shown reads "hidden".

#include <string>

#include "sim/Transcript.hpp"

namespace Halvorn::Sim {

class ApScreenTexts {
  public:
    explicit ApScreenTexts(Transcript& transcript) : transcript_(transcript) {}

    void Look();

  private:
    void record(const char* what, const std::string& now, std::string& last);

    Transcript& transcript_;
    std::string banner_ = "hidden";
    std::string button_ = "hidden";
    std::string panel_ = "hidden";
};

}  // namespace Halvorn::Sim
