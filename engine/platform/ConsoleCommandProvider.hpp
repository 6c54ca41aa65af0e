#pragma once
// Base of components that contribute commands to the developer console: the commands are
// registered while the component is enabled and removed when it is disabled or destroyed.
// Subclasses that override OnEnable or OnDisable call the base.

#include "engine/core/Component.hpp"
#include "engine/core/DeveloperConsole.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Halvorn::engine {

class ConsoleCommandProvider : public Component {
  public:
    virtual std::vector<ConsoleCommand> RegistrableCommands() = 0;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<std::pair<std::string, uint64_t>> registered_;
};

}  // namespace Halvorn::engine
