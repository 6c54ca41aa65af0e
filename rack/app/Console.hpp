#pragma once
// The rack scene's developer console commands: "version" and "state".

#include "engine/platform/ConsoleCommandProvider.hpp"

#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

class Console : public engine::ConsoleCommandProvider {
  public:
    std::vector<engine::ConsoleCommand> RegistrableCommands() override;

    // Writes the application package's version.
    void VersionAction(const std::vector<std::string>& args);
    // "state <1-4>": sets Calibration_CountFeaturePoints, Calibration_ScanPattern_NewRack,
    // Calibration_ScanPatternReturn_ExistingRack or Experience.
    void SwitchStateAction(const std::vector<std::string>& args);
};

}  // namespace Halvorn::VazizuvIR
