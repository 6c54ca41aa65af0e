#pragma once
// Clips the drawing of everything below its object to its object's rectangle. Its own graphic
// (when the object has one) is drawn only with showMaskGraphic.

#include "engine/core/Component.hpp"

namespace Halvorn::engine {

class Mask : public Component {
  public:
    bool showMaskGraphic = true;
};

}  // namespace Halvorn::engine
