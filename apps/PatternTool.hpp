#pragma once
// The pattern tool behind `halvorn-ar patterns`: writes the version-2 tracker patterns as PNG files
// for the people who put patterns on devices, and checks existing files against freshly generated
// patterns pixel for pixel.
//
// Files are named by their reference-image name ("v2_tr-07.png"), 480 x 480, 8-bit RGBA, top row
// first.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/ExitCode.hpp"

class PatternTool {
  public:
    // Tracker seeds carry two digits, so any number 0..99 has a pattern; the seed pool pairs 0..19.
    static constexpr int kMinTrackerNumber = 0;
    static constexpr int kMaxTrackerNumber = 99;
    static constexpr int kPoolSize = 20;

    static constexpr int kExitOk = ExitCode::Ok;
    // A checked file is missing, unreadable or different.
    static constexpr int kExitFailed = ExitCode::CheckFailed;
    // Bad arguments: a number outside 0..99, an empty range.
    static constexpr int kExitUsage = ExitCode::Usage;
    // The folder to check does not exist or is not a folder.
    static constexpr int kExitInput = ExitCode::BadInput;
    // The folder to write into cannot be made or written, or a file could not be written.
    static constexpr int kExitWrite = ExitCode::CannotWrite;

    // Which tracker numbers: one number, an inclusive range, or (neither given) the 20 of the pool.
    struct Selection {
        std::optional<int> number;
        std::optional<std::pair<int, int>> range;
    };

    struct Options {
        std::filesystem::path folder;
        Selection selection;
        bool check = false;
    };

    // "v2_tr-07.png"
    static std::string FileName(int trackerNumber);

    // The selected numbers in ascending order, or none with the reason in `error`.
    static std::optional<std::vector<int>> Resolve(const Selection& selection, std::string& error);

    // Writes (or, with check, verifies) the selected patterns; progress goes to `out`, errors to
    // `err`. Returns the process exit code.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);

    static int Write(const std::filesystem::path& folder, const std::vector<int>& numbers,
                     std::ostream& out, std::ostream& err);
    static int Check(const std::filesystem::path& folder, const std::vector<int>& numbers,
                     std::ostream& out, std::ostream& err);

  private:
    static bool checkFolder(const std::filesystem::path& folder, std::ostream& err);
};
