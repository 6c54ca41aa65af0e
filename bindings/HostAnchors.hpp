#pragma once
// Anchors kept by the host's platform: made as scene objects like SceneAnchors, told to the host
// as they are added and removed, and moved (or marked as no longer tracked) when the host feeds
// what its platform made of them.

#include <cstdint>
#include <functional>

#include "engine/platform/SceneAnchors.hpp"
#include "engine/platform/TrackingState.hpp"

namespace Halvorn::AR::Bindings {

class HostAnchors : public Halvorn::engine::SceneAnchors {
  public:
    // added: true when the module made the anchor, false when it removed it.
    using Tell =
        std::function<void(uint64_t anchorId, bool added, const Halvorn::engine::Pose& pose)>;
    void SetTell(Tell tell) { tell_ = std::move(tell); }

    Halvorn::engine::ARAnchor* AddAnchor(const Halvorn::engine::Pose& pose) override;
    bool RemoveAnchor(Halvorn::engine::ARAnchor* anchor) override;

    // Null when the module has no live anchor of that id.
    Halvorn::engine::ARAnchor* Find(uint64_t anchorId) const;
    // False for an unknown anchor.
    bool Update(uint64_t anchorId, const Halvorn::engine::Pose& pose,
                Halvorn::engine::TrackingState state);

  private:
    Tell tell_;
};

}  // namespace Halvorn::AR::Bindings
