#pragma once
#include <CLI/CLI.hpp>

// `halvorn-ar demo`: a short scripted run of the engine (scene, components, routines, events).
void AddDemoCommand(CLI::App& app);
