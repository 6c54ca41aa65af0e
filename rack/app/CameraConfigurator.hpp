#pragma once
// Singles out a few phone models at start-up. No camera setting is changed for them yet; on those
// models it only waits for the end of two frames.

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

class CameraConfigurator : public engine::Component {
  public:
    std::vector<std::string> devicesToCheck{"iPhone14,7", "iPhone14,8", "iPhone15,2", "iPhone15,3"};

    void Start() override;

  private:
    engine::Routine configure();
};

}  // namespace Halvorn::VazizuvIR
