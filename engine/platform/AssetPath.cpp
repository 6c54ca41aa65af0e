#include "engine/platform/AssetPath.hpp"

#include <cstdlib>
#include <filesystem>

namespace Halvorn::engine {

namespace {

std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The assets/ folder of the source tree: the nearest folder above this file that holds one (this
// file sits one or two levels below the root), else the root's.
std::string sourceTreeAssets() {
    const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    std::error_code ec;
    for (std::filesystem::path p = here.parent_path(); !p.empty() && p != p.parent_path();
         p = p.parent_path())
        if (std::filesystem::is_directory(p / "assets", ec)) return (p / "assets").string();
    return (here.parent_path() / "assets").string();
}

}  // namespace

std::string AssetPath::Get() {
    return folder_.empty() ? Default() : folder_;
}

void AssetPath::Set(std::string folder) {
    folder_ = withoutTrailingSeparator(std::move(folder));
}

std::string AssetPath::Default() {
    if (const char* env = std::getenv("HALVORN_ASSETS"); env && *env)
        return withoutTrailingSeparator(env);
    if (!installed_.empty()) return installed_;
    return sourceTreeAssets();
}

void AssetPath::SetInstalledFolder(std::string folder) {
    installed_ = withoutTrailingSeparator(std::move(folder));
}

std::string AssetPath::Resolve(std::string_view fileName) {
    return (std::filesystem::path(Get()) / fileName).string();
}

}  // namespace Halvorn::engine
