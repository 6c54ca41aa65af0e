#pragma once
#include <CLI/CLI.hpp>

// `halvorn-ar patterns`: writes or checks the version-2 tracker pattern PNGs.
void AddPatternsCommand(CLI::App& app);
