#pragma once
// The five guidance labels of the HUD, held as references that read null once their label is
// destroyed with its canvas. A scene component, so that it lives (and goes) with its scene.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/HUDGuidanceTexts.hpp"

namespace Halvorn::VazizuvIR {

class GuidanceTextFields : public engine::Component, public HUDGuidanceTexts {
  public:
    engine::Ref<engine::Text> caliTitleText;
    engine::Ref<engine::Text> caliStateText;
    engine::Ref<engine::Text> introTitleText;
    engine::Ref<engine::Text> introDescriptionText;
    engine::Ref<engine::Text> trackingStateText;

    engine::Text* caliTitle() const override { return caliTitleText.get(); }
    engine::Text* caliState() const override { return caliStateText.get(); }
    engine::Text* introTitle() const override { return introTitleText.get(); }
    engine::Text* introDescription() const override { return introDescriptionText.get(); }
    engine::Text* trackingState() const override { return trackingStateText.get(); }
};

}  // namespace Halvorn::VazizuvIR
