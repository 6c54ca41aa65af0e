#pragma once
// Image tracking fed by the host: the host reads the module's reference library (which images may
// join at run time) and reports every image its platform tracks; the feed passes the reports to
// ApplyFrame once per frame.

#include "engine/platform/ImageTracking.hpp"

namespace Halvorn::AR::Bindings {

class HostImageTracking : public Halvorn::engine::ImageTracking {
  public:
    bool supportsMutableLibrary() const override { return true; }
};

}  // namespace Halvorn::AR::Bindings
