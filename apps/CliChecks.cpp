/*
 * Parses option texts as finite numbers with a lower bound of 0, and tests an output folder by
 * creating it if missing and writing a probe file into it. Both public validators come from one
 * helper that differs only in whether 0 passes.
 */
#include "apps/CliChecks.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

namespace CliChecks {

namespace {

CLI::Validator number(bool allowZero) {
    return CLI::Validator(
        [allowZero](std::string& text) -> std::string {
            double value = 0.0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // The whole text must be used up, so "12s" fails. from_chars also reads "inf" and
            // "nan", which isfinite turns away.
            if (ec != std::errc() || ptr != end || !std::isfinite(value))
                return fmt::format("'{}' is not a number", text);
            if (allowZero ? value < 0.0 : value <= 0.0)
                return fmt::format("{} must be {}", text, allowZero ? "0 or more" : "more than 0");
            // An empty string tells CLI11 that the value passed.
            return {};
        },
        allowZero ? "NUMBER >= 0" : "NUMBER > 0");
}

}  // namespace

CLI::Validator Positive() {
    return number(false);
}
CLI::Validator NonNegative() {
    return number(true);
}

bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = fmt::format("cannot create folder '{}': {}", folder.string(), ec.message());
            return false;
        }
    } else if (!std::filesystem::is_directory(folder, ec)) {
        error = fmt::format("'{}' is not a folder", folder.string());
        return false;
    }
    // Writable: a probe file goes in and out again.
    const std::filesystem::path probe = folder / ".halvorn-ar-write-probe";
    {
        // The inner scope closes the probe file before it is removed.
        std::ofstream out(probe, std::ios::binary);
        if (!out) {
            error = fmt::format("cannot write into folder '{}'", folder.string());
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

}  // namespace CliChecks
