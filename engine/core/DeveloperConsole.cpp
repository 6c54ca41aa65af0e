/*
 * Keeps a command table and a bounded line history in one static state, and runs typed lines
 * against the table. Execute splits the line, records it as input and looks up the first word;
 * what handlers write through Log and LogError lands in both the history and the engine log.
 * Nothing here locks, so all calls must come from one thread.
 */
#include "engine/core/DeveloperConsole.hpp"

#include "engine/core/Debug.hpp"

#include <algorithm>
#include <deque>

namespace Halvorn::engine {

namespace {
struct Registration {
    ConsoleCommand command;
    uint64_t id = 0;
};
struct ConsoleState {
    std::vector<Registration> commands;
    std::deque<ConsoleLine> lines;
    uint64_t nextId = 1;
};
ConsoleState& state() {
    static ConsoleState s;
    return s;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
void record(ConsoleLineKind kind, std::string_view text) {
    auto& lines = state().lines;
    // Appends first and then trims from the front, so at the limit of 1000 the next line pushes
    // out the oldest.
    lines.push_back(ConsoleLine{kind, std::string(text)});
    while (lines.size() > DeveloperConsole::kMaxLines) lines.pop_front();
}
}  // namespace

uint64_t DeveloperConsole::RegisterCommand(ConsoleCommand command) {
    // Tokenize splits at the same blanks, so a name containing one could never be typed as a
    // single word.
    const bool badName =
        command.name.empty() || std::any_of(command.name.begin(), command.name.end(), isBlank);
    if (badName || !command.handler) {
        Debug::LogError("Console command '" + command.name +
                        "' couldn't be registered: it needs a name without blanks and a handler");
        return 0;
    }
    auto& s = state();
    const uint64_t id = s.nextId++;
    for (auto& r : s.commands) {
        if (r.command.name == command.name) {
            // The command keeps its position but gets the new id, so the id of the earlier
            // registration no longer removes it.
            r.command = std::move(command);
            r.id = id;
            return id;
        }
    }
    s.commands.push_back(Registration{std::move(command), id});
    return id;
}

bool DeveloperConsole::UnregisterCommand(std::string_view name, uint64_t id) {
    auto& cmds = state().commands;
    auto it = std::find_if(cmds.begin(), cmds.end(), [&](const Registration& r) {
        // Id 0 matches on the name alone. If a name was registered as id 3 and replaced as id 7,
        // passing 3 finds nothing and returns false.
        return r.command.name == name && (id == 0 || r.id == id);
    });
    if (it == cmds.end()) return false;
    cmds.erase(it);
    return true;
}

bool DeveloperConsole::HasCommand(std::string_view name) {
    const auto& cmds = state().commands;
    return std::any_of(cmds.begin(), cmds.end(),
                       [&](const Registration& r) { return r.command.name == name; });
}

std::vector<ConsoleCommand> DeveloperConsole::Commands() {
    std::vector<ConsoleCommand> out;
    for (const auto& r : state().commands) out.push_back(r.command);
    return out;
}

std::vector<std::string> DeveloperConsole::Tokenize(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Trailing blanks leave an empty span, which is not a word: " give sword 2 " yields three
        // words.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

bool DeveloperConsole::Execute(std::string_view line) {
    std::vector<std::string> words = Tokenize(line);
    // Leaves before recording, so blank input adds nothing to the history.
    if (words.empty()) return false;
    record(ConsoleLineKind::Input, line);
    const std::string name = words.front();
    // Handlers receive the arguments only, without the command name.
    words.erase(words.begin());

    ConsoleCommand::Handler handler;
    for (const auto& r : state().commands)
        if (r.command.name == name) handler = r.command.handler;  // copy: it may unregister itself
    if (handler) {
        handler(words);
        return true;
    }
    if (name == "help") {
        for (const auto& r : state().commands) Log(r.command.name + ": " + r.command.description);
        return true;
    }
    LogError("Unknown command: " + name);
    return false;
}

void DeveloperConsole::Log(std::string_view text) {
    record(ConsoleLineKind::Output, text);
    Debug::Log(text);
}

void DeveloperConsole::LogError(std::string_view text) {
    record(ConsoleLineKind::Error, text);
    Debug::LogError(text);
}

std::vector<ConsoleLine> DeveloperConsole::lines() {
    const auto& l = state().lines;
    return {l.begin(), l.end()};
}

void DeveloperConsole::ClearLines() {
    state().lines.clear();
}

void DeveloperConsole::Reset() {
    auto& s = state();
    // nextId is left alone, so an id handed out before the reset can't match a command registered
    // after it.
    s.commands.clear();
    s.lines.clear();
}

}  // namespace Halvorn::engine
