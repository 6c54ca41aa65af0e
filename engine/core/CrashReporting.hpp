#pragma once
// Crash-report user metadata: key and value strings attached to every crash report. The module sets
// them; the host reads them (through the bindings) and hands them to its crash reporter.
//
// Thread-safe: the host may read the metadata from its own thread.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Halvorn::engine {

class CrashReporting {
  public:
    // Sets (or replaces) the value of a key.
    static void SetUserMetadata(std::string_view key, std::string_view value);
    // The value of a key, or none when it was never set.
    static std::optional<std::string> GetUserMetadata(std::string_view key);
    // Every key and value, in the order the keys were first set.
    static std::vector<std::pair<std::string, std::string>> AllUserMetadata();
    // Forgets every key (a fresh module instance).
    static void Reset();
};

}  // namespace Halvorn::engine
