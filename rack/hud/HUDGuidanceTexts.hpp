#pragma once
// What the guidance messages need of the HUD: the labels it took over from its live canvases, the
// calibration canvas's title and state line and the set-up canvas's title, description and
// tracking hint. Each reads null while the HUD has no such label (its canvas is not there).
//
// The HUD manager provides these labels: a scene component implementing this interface, which the
// scene hands to the message components (IntroMessageManager::hud). GuidanceTextFields is a plain
// holder of the five labels for scenes and tests without the HUD manager.

namespace Halvorn::engine {
class Text;
}

namespace Halvorn::VazizuvIR {

class HUDGuidanceTexts {
  public:
    virtual ~HUDGuidanceTexts() = default;

    virtual engine::Text* caliTitle() const = 0;
    virtual engine::Text* caliState() const = 0;
    virtual engine::Text* introTitle() const = 0;
    virtual engine::Text* introDescription() const = 0;
    virtual engine::Text* trackingState() const = 0;
};

}  // namespace Halvorn::VazizuvIR
