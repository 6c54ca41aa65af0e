#pragma once
#include <CLI/CLI.hpp>

// `halvorn-ar sim <scenario.json>`: runs a scenario in the simulator (virtual world, simulated AR
// services, scripted host with its storage) and prints the transcript as it goes.
void AddSimCommand(CLI::App& app);
