#pragma once
// The inspection canvas's status bar follows the orientation: shown in portrait, hidden in
// landscape.

#include "engine/core/Screen.hpp"

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::VazizuvIR {

class InspectFlowSwitch;
class Inspect_LayoutAdjustManager;

struct Inspect_OrientationManager {
    InspectFlowSwitch* localUIFlowManager = nullptr;
    Inspect_LayoutAdjustManager* layoutAdjustManager = nullptr;
    engine::GameObject* statusBar = nullptr;

    // Nothing for an orientation that is neither portrait nor landscape.
    void orientationHandler(engine::ScreenOrientation o) const;
};

}  // namespace Halvorn::VazizuvIR
