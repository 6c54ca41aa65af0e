#pragma once
// "halvorn-ar detector": the access-point detector's training pictures and its evaluation.
#include <CLI/CLI.hpp>

void AddDetectorCommand(CLI::App& app);
