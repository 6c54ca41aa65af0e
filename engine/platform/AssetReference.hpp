#pragma once
// A reference to an asset that is loaded only when asked for, asynchronously: a scene holds the
// reference (an address, for logs, and how to make the asset), and a component loads it when it
// needs it. LoadAssetAsync returns at once; the asset arrives on a later frame
// (AssetLoadOperation).
//
//   Halvorn::engine::AssetLoadOperation<Halvorn::engine::VideoClip> op = clipRef.LoadAssetAsync();
//   co_await op;
//   std::shared_ptr<const Halvorn::engine::VideoClip> clip = op.Result();  // null when it failed
//
// Each load runs the loader again; a loader may hand out the same shared asset every time.

#include "engine/platform/AssetLoadOperation.hpp"

#include <memory>
#include <string>
#include <utility>

namespace Halvorn::engine {

template <typename T>
class AssetReference {
  public:
    using Loader = typename AssetLoadOperation<T>::Loader;

    // A reference to nothing: its loads fail.
    AssetReference() = default;
    AssetReference(std::string address, Loader loader)
        : address_(std::move(address)), loader_(std::move(loader)) {}
    // A reference to an asset made in code: its loads give that asset.
    static AssetReference Of(std::string address, std::shared_ptr<const T> asset) {
        return AssetReference(std::move(address), [asset] { return asset; });
    }

    const std::string& address() const { return address_; }
    // Whether the reference points at anything that could be loaded.
    bool RuntimeKeyIsValid() const { return static_cast<bool>(loader_); }

    AssetLoadOperation<T> LoadAssetAsync() const {
        return AssetLoadOperation<T>(address_, loader_);
    }

  private:
    std::string address_;
    Loader loader_;
};

}  // namespace Halvorn::engine
