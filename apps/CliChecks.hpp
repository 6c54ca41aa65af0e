#pragma once
// Option checks shared by the subcommands, with short messages a person reads at a glance
// ("--seconds: 'abc' is not a number").

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace CliChecks {

// A number above 0 ("seconds", "frames per second", ...).
CLI::Validator Positive();
// A number of 0 or more.
CLI::Validator NonNegative();

// Makes `folder` (and its parents) when missing and checks that files can be written into it.
// False, with the reason, when not.
bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace CliChecks
