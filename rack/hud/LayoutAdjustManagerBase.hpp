#pragma once
// Base of the layout managers of the rack screens: each canvas carries one, which hands the HUD
// the canvas's UI components, arranges the canvas for the screen orientation and reports where
// the scan window is.

#include "engine/core/Component.hpp"
#include "engine/core/Screen.hpp"

#include <vector>

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

class LayoutAdjustManagerBase : public engine::Component {
  public:
    enum class OrientationKind { Portrait, Landscape, Other };

    // Upright or upside-down portrait, landscape turned left or right, or anything else.
    static OrientationKind Classify(engine::ScreenOrientation o);

    // Moves every child of from[i] under to[i] (keeping its world placement, appended last), for
    // every index of from, so that each slot's children keep their order. Null slots are skipped;
    // with arrays of different lengths only the common indices are moved (logged as an error).
    static void MoveContent(const std::vector<engine::Transform*>& from,
                            const std::vector<engine::Transform*>& to);

  protected:
    LayoutAdjustManagerBase() = default;
};

}  // namespace Halvorn::VazizuvIR
