/*
 * Builds asset paths from a folder looked up on each call: the one set explicitly, else the
 * default lookup.
 */
#include "engine/AssetPath.hpp"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::string AssetPath::Get() {
    return folder_.empty() ? Default() : folder_;
}

void AssetPath::Set(std::string folder) {
    // Setting an empty folder brings the default lookup back.
    folder_ = withoutTrailingSeparator(std::move(folder));
}

std::string AssetPath::Default() {
    // An empty variable counts as unset; a filled one wins over the installed folder.
    if (const char* env = std::getenv("HALVORN_ASSETS"); env && *env)
        return withoutTrailingSeparator(env);
    if (!installed_.empty()) return installed_;
    // This file is <source>/engine/AssetPath.cpp.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
}

void AssetPath::SetInstalledFolder(std::string folder) {
    installed_ = withoutTrailingSeparator(std::move(folder));
}

std::string AssetPath::Resolve(std::string_view fileName) {
    // An absolute fileName replaces the folder, as std::filesystem's operator/ defines.
    return (std::filesystem::path(Get()) / fileName).string();
}

}  // namespace engine
