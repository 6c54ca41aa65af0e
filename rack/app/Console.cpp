/*
 * Supplies the developer console with two commands, one that prints the application version and
 * one that forces an app state. The state command validates its text strictly before it touches
 * the app manager, so bad input only produces an error message.
 */
#include "rack/app/Console.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "rack/app/AppManager.hpp"

#include <fmt/format.h>
#include <charconv>

namespace Halvorn::VazizuvIR {

namespace {
// A decimal integer, optionally signed, and nothing else.
bool parseDecimal(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is skipped by hand
    // and "+3" reads as 3.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed: "3x" stops at the x and fails. A number too large for int
    // fails through ec.
    return ec == std::errc() && end == last;
}
}  // namespace

// The handlers capture this, so the commands must not be run after this Console is gone.
std::vector<engine::ConsoleCommand> Console::RegistrableCommands() {
    return {
        {"version", "Outputs game version",
         [this](const std::vector<std::string>& args) { VersionAction(args); }},
        {"state", "Switches State [1-4]",
         [this](const std::vector<std::string>& args) { SwitchStateAction(args); }},
    };
}

void Console::VersionAction(const std::vector<std::string>& /*args*/) {
    engine::DeveloperConsole::Log(fmt::format("version: {0}", engine::Application::version()));
}

void Console::SwitchStateAction(const std::vector<std::string>& args) {
    if (args.empty() || args.front().empty()) {
        engine::DeveloperConsole::LogError("missing parameter");
        return;
    }
    int n = 0;
    if (!parseDecimal(args.front(), n) || n < 1 || n > 4) {
        engine::DeveloperConsole::LogError("param1 should be [1-4]");
        return;
    }
    // Console numbers sit one below the enum values: "state 1" casts 2,
    // Calibration_CountFeaturePoints, and "state 4" casts 5, Experience. Reordering AppState would
    // silently change what the command selects.
    const auto state = static_cast<AppManager::AppState>(n + 1);
    AppManager::SetCurrentAppState(state);
    engine::DeveloperConsole::Log("Updated App State to " +
                                  std::string(AppManager::AppStateName(state)));
}

}  // namespace Halvorn::VazizuvIR
