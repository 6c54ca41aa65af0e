#pragma once
#include <CLI/CLI.hpp>

// `halvorn-ar rack`: runs the rack scene headless against the scripted host and prints the
// transcript of the bridge traffic and state changes.
void AddRackCommand(CLI::App& app);
