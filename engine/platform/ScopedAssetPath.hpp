#pragma once
// Sets the asset folder for the lifetime of the object (an empty folder leaves the setting as it
// is) and puts the previous setting back afterwards.

#include "engine/platform/AssetPath.hpp"

#include <string>

namespace Halvorn::engine {

class ScopedAssetPath {
  public:
    explicit ScopedAssetPath(const std::string& folder) : previous_(AssetPath::Override()) {
        if (!folder.empty()) AssetPath::Set(folder);
    }
    ~ScopedAssetPath() { AssetPath::Set(previous_); }
    ScopedAssetPath(const ScopedAssetPath&) = delete;
    ScopedAssetPath& operator=(const ScopedAssetPath&) = delete;

  private:
    std::string previous_;
};

}  // namespace Halvorn::engine
