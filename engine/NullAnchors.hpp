#pragma once
// No world tracking: anchors are refused.

#include "engine/Anchors.hpp"

namespace engine {

class NullAnchors : public Anchors {
  public:
    ARAnchor* AddAnchor(const Pose&) override { return nullptr; }
    bool RemoveAnchor(ARAnchor*) override { return false; }
};

}  // namespace engine
