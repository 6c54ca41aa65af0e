#pragma once
// The exit codes of every halvorn-ar subcommand.
namespace ExitCode {
inline constexpr int Ok = 0;
// A check failed: a scenario's expectations, a pattern file that differs.
inline constexpr int CheckFailed = 1;
// The command line is wrong: an unknown command or option, a bad number.
inline constexpr int Usage = 2;
// An input file is missing or cannot be read as what it should be.
inline constexpr int BadInput = 3;
// An output (folder or file) cannot be written.
inline constexpr int CannotWrite = 4;
}  // namespace ExitCode
