#pragma once
// The rack scene's haptic ticks: a medium impact when a device panel appears, a light one when a
// device unfolds. Without haptic hardware they do nothing.

#include "common/Singleton.hpp"

namespace Halvorn::VazizuvIR {

class HapticFeedbackManager : public AR::Common::Singleton<HapticFeedbackManager> {
  public:
    // Medium impact.
    void tic();
    // Light impact.
    void tac();
};

}  // namespace Halvorn::VazizuvIR
