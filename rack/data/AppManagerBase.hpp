#pragma once
// What every part of the rack experience sees of the app manager: the scene's one application
// state and the event of its changes, the main camera and the screen centre, the verbose log
// channel and the reload of the scene. AppManager (rack/app/) is the one class that derives from
// it; the parts below the app layer reach the running app manager through Instance() here and so
// never include the app layer.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector2.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace Halvorn::engine {
class Camera;
}

namespace Halvorn::VazizuvIR {

class AppManagerBase : public AR::Common::Singleton<AppManagerBase> {
  public:
    enum class AppState : int32_t {
        None = 0,
        FetchingDeviceList = 1,
        Calibration_CountFeaturePoints = 2,
        Calibration_ScanPattern_NewRack = 3,
        Calibration_ScanPatternReturn_ExistingRack = 4,
        Experience = 5,
    };
    static std::string_view AppStateName(AppState state);

    using StateEventHandler = std::function<void(AppState oldState, AppState newState)>;

    // The rack scene's name, "VazizuvIRScene".
    static constexpr std::string_view SceneName = "VazizuvIRScene";

    // Every state change, with the previous and the new state, raised synchronously.
    engine::Event<AppState, AppState> OnAppStateChanged;

    // The instance's state, or None when there is no instance.
    static AppState CurrentAppState();
    // Ignored without an instance or when the state is unchanged; otherwise stores the state and
    // raises OnAppStateChanged(old, new) before returning. Any state may be set.
    static void SetCurrentAppState(AppState value);

    // The scene's main camera, looked up on first use and again after it was destroyed; null
    // without an instance or without a main camera.
    static engine::Camera* Camera();
    // The centre of the screen in pixels.
    static engine::Vector2 MidScreenPoint();

    // The verbose log channel: writes nothing.
    static void LogVerbose(std::string_view) {}
    template <typename... Args>
    static void LogVerbose(fmt::format_string<Args...>, Args&&...) {}

    // Reloads the rack scene (at the end of the frame when called during one).
    static void ResetARScene();

  protected:
    AppManagerBase() = default;

  private:
    AppState currentAppState_ = AppState::None;
    engine::Ref<engine::Camera> _camera;
};

}  // namespace Halvorn::VazizuvIR
