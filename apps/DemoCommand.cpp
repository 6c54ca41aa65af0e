/*
 * Registers a subcommand whose callback prints one line, "halvorn-ar demo".
 */
#include "apps/DemoCommand.hpp"

#include <cstdio>

void AddDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("demo", "Run a short scripted demo of the engine");
    cmd->callback([] { std::puts("halvorn-ar demo"); });
}
