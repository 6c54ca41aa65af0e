#pragma once
// No world tracking: anchors are refused.

#include "engine/platform/Anchors.hpp"

namespace Halvorn::engine {

class NullAnchors : public Anchors {
  public:
    ARAnchor* AddAnchor(const Pose&) override { return nullptr; }
    bool RemoveAnchor(ARAnchor*) override { return false; }
};

}  // namespace Halvorn::engine
