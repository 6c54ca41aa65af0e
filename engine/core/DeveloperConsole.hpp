#pragma once
// The in-app developer console: commands registered by name, dispatch of a typed line, and the
// output and error lines the commands write (kept here and also written to the engine log).
//
// A typed line is split at blanks; the first word names the command and the rest are its
// arguments. "help" lists the registered commands unless a command of that name is registered.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {

struct ConsoleCommand {
    using Handler = std::function<void(const std::vector<std::string>& args)>;
    std::string name;
    std::string description;
    Handler handler;
};

enum class ConsoleLineKind { Input, Output, Error };

struct ConsoleLine {
    ConsoleLineKind kind;
    std::string text;
    bool operator==(const ConsoleLine&) const = default;
};

class DeveloperConsole {
  public:
    // The console keeps the most recent lines only.
    static constexpr size_t kMaxLines = 1000;

    // Registers (or replaces) a command. Returns the registration's id, or 0 (with an error log)
    // when the name is empty, holds a blank or the handler is empty.
    static uint64_t RegisterCommand(ConsoleCommand command);
    // Removes the command; with a non-zero id only when that registration is still the current
    // one (a later registration of the same name stays).
    static bool UnregisterCommand(std::string_view name, uint64_t id = 0);
    static bool HasCommand(std::string_view name);
    // Registered commands in registration order (handlers included).
    static std::vector<ConsoleCommand> Commands();

    // Runs a typed line: records it as an input line, then calls the command's handler. An unknown
    // command writes the error line "Unknown command: <name>". Blank lines do nothing. True when a
    // command ran.
    static bool Execute(std::string_view line);
    // Splits a line at blanks (spaces and tabs).
    static std::vector<std::string> Tokenize(std::string_view line);

    // Output of commands.
    static void Log(std::string_view text);
    static void LogError(std::string_view text);

    static std::vector<ConsoleLine> lines();
    static void ClearLines();
    // Forgets every command and line.
    static void Reset();
};

}  // namespace Halvorn::engine
