/*
 * Gives static access to the one app manager: its state, its cached main camera and the reload of
 * its scene. The state and camera calls go through Instance() and tolerate its absence, while the
 * screen centre and the reload need no instance. A state change is stored first and then announced
 * synchronously.
 */
#include "rack/data/AppManagerBase.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Screen.hpp"

#include <string>

namespace Halvorn::VazizuvIR {

std::string_view AppManagerBase::AppStateName(AppState state) {
    switch (state) {
        case AppState::None:
            return "None";
        case AppState::FetchingDeviceList:
            return "FetchingDeviceList";
        case AppState::Calibration_CountFeaturePoints:
            return "Calibration_CountFeaturePoints";
        case AppState::Calibration_ScanPattern_NewRack:
            return "Calibration_ScanPattern_NewRack";
        case AppState::Calibration_ScanPatternReturn_ExistingRack:
            return "Calibration_ScanPatternReturn_ExistingRack";
        case AppState::Experience:
            return "Experience";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

AppManagerBase::AppState AppManagerBase::CurrentAppState() {
    const AppManagerBase* self = Instance();
    return self ? self->currentAppState_ : AppState::None;
}

void AppManagerBase::SetCurrentAppState(AppState value) {
    AppManagerBase* self = Instance();
    if (!self || self->currentAppState_ == value) return;
    const AppState old = self->currentAppState_;
    // Stored before the event is raised, so a handler that calls CurrentAppState() already sees
    // the new state.
    self->currentAppState_ = value;
    self->OnAppStateChanged.Raise(old, value);
}

engine::Camera* AppManagerBase::Camera() {
    AppManagerBase* self = Instance();
    if (!self) return nullptr;
    if (!self->_camera) self->_camera = engine::Camera::main();
    return self->_camera.get();
}

engine::Vector2 AppManagerBase::MidScreenPoint() {
    return {static_cast<float>(engine::Screen::width()) * 0.5f,
            static_cast<float>(engine::Screen::height()) * 0.5f};
}

void AppManagerBase::ResetARScene() {
    engine::SceneManager::LoadScene(std::string(SceneName));
}

}  // namespace Halvorn::VazizuvIR
