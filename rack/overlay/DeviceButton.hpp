#pragma once
// One of the HUD's two change-device buttons: drawn and clickable only while enabled.

#include "engine/core/Component.hpp"

#include <vector>

namespace Halvorn::engine {
class Button;
class Graphic;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class DeviceButton : public engine::Component {
  public:
    // Set in the scene: every image and text that draws the button, and its clickable part.
    std::vector<engine::Graphic*> graphicComponents;
    engine::Button* interactionButton = nullptr;

    engine::Button* InteractionButton() const { return interactionButton; }

    // Enables or disables the clickable part and every drawing element.
    void Enable(bool flag);
};

}  // namespace Halvorn::VazizuvIR
