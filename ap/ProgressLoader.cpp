/*
 * Maps the progress of two stages onto one image fill and switches visibility with the app state.
 * Both update methods go through SetProgress, each confined to its own half of the range. Without
 * an image the fill calls do nothing and Progress reads 0, while Experience can still hide the
 * parent.
 */
#include "ap/ProgressLoader.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"

namespace Halvorn::AP_RF_AR {

void ProgressLoader::Start() {
    _progressSlider = gameObject().GetComponent<engine::Image>();
    if (_progressSlider != nullptr) _progressSlider->SetEnabled(false);
    if (AppManager* app = AppManager::Instance()) {
        app->OnStateChanged.Subscribe(this, &ProgressLoader::UpdateState);
        subscribed_ = true;
    }
}

void ProgressLoader::OnDestroy() {
    Singleton::OnDestroy();
    if (AppManager* app = AppManager::Instance(); app && subscribed_)
        app->OnStateChanged.Unsubscribe(this, &ProgressLoader::UpdateState);
    subscribed_ = false;
}

float ProgressLoader::Progress() const {
    return _progressSlider != nullptr ? _progressSlider->fillAmount() : 0.0f;
}

void ProgressLoader::SetProgress(float value) {
    if (_progressSlider != nullptr) _progressSlider->SetFillAmount(engine::Mathf::Clamp01(value));
}

void ProgressLoader::UpdateCalibrationProgress(float t) {
    // Clamping before scaling keeps an overrun out of the placement half: t = 0.5 fills 0.25, and
    // t = 3 stops at 0.5.
    SetProgress(0.5f * engine::Mathf::Clamp01(t));
}

void ProgressLoader::UpdatePlacementProgress(float t) {
    SetProgress(0.5f + 0.5f * engine::Mathf::Clamp01(t));
}

void ProgressLoader::UpdateState(AppManager::State state) {
    if (state == AppManager::State::Calibration) {
        if (_progressSlider != nullptr) _progressSlider->SetEnabled(true);
    } else if (state == AppManager::State::Experience) {
        // An object without a parent is left as it is.
        if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
    }
}

}  // namespace Halvorn::AP_RF_AR
