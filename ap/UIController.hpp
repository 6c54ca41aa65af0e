#pragma once
// The place-anchor button: shown only in FindAP_UserPrompt; a click starts calibration aimed at
// the screen centre (AppManager::PlaceAnchor).

#include "ap/AppManager.hpp"
#include "engine/core/Component.hpp"

namespace Halvorn::engine {
class Button;
}

namespace Halvorn::AP_RF_AR {

class UIController : public engine::Component {
  public:
    // Set in the scene.
    engine::Button* placeAnchorButton = nullptr;

    // Shows the button's object exactly in FindAP_UserPrompt.
    void OnStateChanged(AppManager::State currentState);

    void Start() override;
    void OnDestroy() override;

  private:
    void placeAnchor();

    engine::Ref<engine::Button> subscribedButton_;
    bool subscribed_ = false;
};

}  // namespace Halvorn::AP_RF_AR
