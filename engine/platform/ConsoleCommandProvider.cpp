/*
 * Registers a component's commands on enable and keeps each name with its id, so that disabling
 * removes exactly those.
 */
#include "engine/platform/ConsoleCommandProvider.hpp"

namespace Halvorn::engine {

void ConsoleCommandProvider::OnEnable() {
    for (ConsoleCommand& command : RegistrableCommands()) {
        // Copied first, because the command is moved away below.
        std::string name = command.name;
        if (uint64_t id = DeveloperConsole::RegisterCommand(std::move(command)))
            registered_.emplace_back(std::move(name), id);
    }
}

void ConsoleCommandProvider::OnDisable() {
    for (const auto& [name, id] : registered_) DeveloperConsole::UnregisterCommand(name, id);
    registered_.clear();
}

}  // namespace Halvorn::engine
