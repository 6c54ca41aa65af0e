#pragma once
// Development tool: each press of the primary pointer saves a screenshot of the whole screen as
// "Screenshot_FERROX_iOS_AR.png" in the engine's capture folder, overwriting the previous one.

#include "engine/core/Component.hpp"

#include <string_view>

namespace Halvorn::VazizuvIR {

class ScreenShotManager : public engine::Component {
  public:
    static constexpr std::string_view FileName = "Screenshot_FERROX_iOS_AR.png";

    void Update() override;
};

}  // namespace Halvorn::VazizuvIR
