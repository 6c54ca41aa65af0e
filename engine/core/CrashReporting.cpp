/*
 * Holds key and value strings in one process-wide list behind a mutex. Every method locks for its
 * whole body and returns copies, so no caller keeps a reference into the list once the lock is
 * released.
 */
#include "engine/core/CrashReporting.hpp"

#include <algorithm>
#include <mutex>

namespace Halvorn::engine {

namespace {
struct MetadataStore {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> entries;
};
MetadataStore& store() {
    // Built on the first call, so static initialisers elsewhere can use it too.
    static MetadataStore s;
    return s;
}
}  // namespace

void CrashReporting::SetUserMetadata(std::string_view key, std::string_view value) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.entries.begin(), s.entries.end(),
                           [&](const auto& e) { return e.first == key; });
    // Overwriting keeps the key's place: setting a, b and then a again still lists a first.
    if (it != s.entries.end())
        it->second = std::string(value);
    else
        s.entries.emplace_back(std::string(key), std::string(value));
}

std::optional<std::string> CrashReporting::GetUserMetadata(std::string_view key) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    for (const auto& [k, v] : s.entries)
        if (k == key) return v;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> CrashReporting::AllUserMetadata() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.entries;
}

void CrashReporting::Reset() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
}

}  // namespace Halvorn::engine
