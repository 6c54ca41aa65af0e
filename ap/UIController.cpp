/*
 * Ties one button to the app manager: clicks are forwarded to it, and its state changes decide
 * whether the button shows. Start makes both subscriptions and records them, so that OnDestroy
 * undoes just those.
 */
#include "ap/UIController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"

namespace Halvorn::AP_RF_AR {

void UIController::Start() {
    if (placeAnchorButton != nullptr) {
        placeAnchorButton->onClick.Subscribe(this, &UIController::placeAnchor);
        // Remembers the button actually subscribed to, since the public field can be changed
        // afterwards.
        subscribedButton_ = placeAnchorButton;
    }
    if (AppManager* app = AppManager::Instance()) {
        app->OnStateChanged.Subscribe(this, &UIController::OnStateChanged);
        subscribed_ = true;
    }
}

void UIController::OnStateChanged(AppManager::State currentState) {
    if (placeAnchorButton != nullptr)
        placeAnchorButton->gameObject().SetActive(currentState ==
                                                  AppManager::State::FindAP_UserPrompt);
}

void UIController::placeAnchor() {
    // Looked up at the click: the button holds no handler of a component that may be gone.
    if (AppManager* app = AppManager::Instance()) app->PlaceAnchor();
}

void UIController::OnDestroy() {
    if (engine::Button* button = subscribedButton_.get())
        button->onClick.Unsubscribe(this, &UIController::placeAnchor);
    // If Start found no app manager, or it is gone by now, there is nothing to undo.
    if (AppManager* app = AppManager::Instance(); app != nullptr && subscribed_)
        app->OnStateChanged.Unsubscribe(this, &UIController::OnStateChanged);
}

}  // namespace Halvorn::AP_RF_AR
