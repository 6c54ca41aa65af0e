#pragma once
// Anchors: add one at a pose, remove it. Accessor pattern: see ServiceSlot.hpp.

#include "engine/core/Pose.hpp"
#include "engine/platform/ARAnchor.hpp"
#include "engine/platform/Service.hpp"

#include <memory>

namespace Halvorn::engine {

class NullAnchors;

class Anchors : public Service<Anchors, NullAnchors> {
  public:
    virtual ~Anchors() = default;

    // A new anchor at a world pose: a new scene object with an ARAnchor. Null when the platform
    // cannot anchor there.
    virtual ARAnchor* AddAnchor(const Pose& pose) = 0;
    // Removes an anchor made here: its object, with everything under it, is destroyed at the end
    // of the frame. False for null, destroyed or unknown anchors.
    virtual bool RemoveAnchor(ARAnchor* anchor) = 0;
};

}  // namespace Halvorn::engine
