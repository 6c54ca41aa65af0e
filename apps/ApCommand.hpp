#pragma once
#include <CLI/CLI.hpp>

// `halvorn-ar ap`: runs the access-point scene headless against the scripted host and prints the
// transcript of the bridge traffic, state changes and screen texts.
void AddApCommand(CLI::App& app);
