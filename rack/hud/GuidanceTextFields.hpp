#pragma once
// The five guidance labels of the HUD, held as references that read null once their label is
// destroyed with its canvas. A scene component, so that it lives (and goes) with its scene.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/HUDGuidanceTexts.hpp"

namespace Halvorn::VazizuvIR {

class GuidanceTextFields : public Halvorn::engine::Component, public HUDGuidanceTexts {
  public:
    Halvorn::engine::Ref<Halvorn::engine::Text> caliTitleText;
    Halvorn::engine::Ref<Halvorn::engine::Text> caliStateText;
    Halvorn::engine::Ref<Halvorn::engine::Text> introTitleText;
    Halvorn::engine::Ref<Halvorn::engine::Text> introDescriptionText;
    Halvorn::engine::Ref<Halvorn::engine::Text> trackingStateText;

    Halvorn::engine::Text* caliTitle() const override { return caliTitleText.get(); }
    Halvorn::engine::Text* caliState() const override { return caliStateText.get(); }
    Halvorn::engine::Text* introTitle() const override { return introTitleText.get(); }
    Halvorn::engine::Text* introDescription() const override { return introDescriptionText.get(); }
    Halvorn::engine::Text* trackingState() const override { return trackingStateText.get(); }
};

}  // namespace Halvorn::VazizuvIR
