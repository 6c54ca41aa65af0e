#pragma once
// No image tracking: the library stays as set and nothing is ever recognised.

#include "engine/platform/ImageTracking.hpp"

namespace Halvorn::engine {

class NullImageTracking : public ImageTracking {
  public:
    bool supportsMutableLibrary() const override { return false; }
};

}  // namespace Halvorn::engine
