#pragma once
#include <CLI/CLI.hpp>

// `halvorn-ar eval-tracking`: how well image tracking from pixels does on simulated views.
void AddEvalTrackingCommand(CLI::App& app);
