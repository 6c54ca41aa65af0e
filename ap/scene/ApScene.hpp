#pragma once
// The access-point AR scene, "APRFARScene", composed in code: one function per group of objects.
//
// The host reaches the bridge through the object named BridgeObjectName.

#include <string_view>

namespace Halvorn::engine {
class GameObject;
class Transform;
struct Template;
}  // namespace Halvorn::engine

namespace Halvorn::AP_RF_AR {

class AppManager;

class ApScene {
  public:
    static constexpr std::string_view Name = "APRFARScene";

    // Names of the scene's objects.
    static constexpr std::string_view BridgeObjectName = "NativeComManager";
    static constexpr std::string_view AppObjectName = "AppManager";
    static constexpr std::string_view EventSystemObjectName = "EventSystem";
    static constexpr std::string_view ScreenUIObjectName = "Screen UI";
    static constexpr std::string_view NotificationObjectName = "Notification";
    static constexpr std::string_view QuitButtonObjectName = "Quit Button";
    static constexpr std::string_view PlaceAnchorButtonObjectName = "Place Anchor Button";
    static constexpr std::string_view CursorObjectName = "Cursor";
    static constexpr std::string_view CalibrationObjectName = "Calibration";
    static constexpr std::string_view PlacementObjectName = "Placement";
    static constexpr std::string_view ExperienceObjectName = "Experience";
    static constexpr std::string_view APCanvasObjectName = "AP Canvas";
    static constexpr std::string_view ProgressBarObjectName = "Progress Bar";
    static constexpr std::string_view ARCameraObjectName = "AR Camera";
    static constexpr std::string_view DetectorObjectName = "AP_Detector";
    static constexpr std::string_view AnchorerObjectName = "Anchorer";
    static constexpr std::string_view PlacementControllerObjectName = "Placement Controller";

    // Registers the scene with the scene manager under Name (again is harmless).
    static void Register();
    // Composes the scene's objects into the current world (the scene manager calls it on load).
    static void Compose();

    // The host bridge.
    static engine::GameObject& AddBridge();
    // The app manager.
    static engine::GameObject& AddAppShell();
    // The screen UI, wired into the app manager: the notification banner, the quit button, the
    // place-anchor button (shown in the user-prompt state only) and the cursor.
    static engine::GameObject& AddScreenUI(AppManager& app);
    // The progress bar of calibration and placement under the screen UI: the fill image with the
    // ProgressLoader, hidden until calibration.
    static engine::GameObject& AddProgressBar(engine::Transform& parent);
    // The AR camera (the main camera, posed by world tracking) with the stillness watcher.
    static engine::GameObject& AddARCamera();
    // The access-point detector on the installed camera frames.
    static engine::GameObject& AddDetector();
    // The Anchorer with the proxy and content templates placement puts under the anchor.
    static engine::GameObject& AddAnchorer();
    // The stage containers, hidden at the start and wired into the app manager; each stage's
    // components start when the app manager first shows their container.
    static engine::GameObject& AddCalibrationStage(AppManager& app);
    static engine::GameObject& AddPlacementStage(AppManager& app);
    // The experience stage holds the AP canvas.
    static engine::GameObject& AddExperienceStage(AppManager& app);
    // The AP info panel (hidden until there is an access point to show) under parent.
    static engine::GameObject& AddAPCanvas(engine::Transform& parent);

    // The content shown at the access point once placed: the RF visualisation with its grow-in.
    static const engine::Template& ContentTemplate();
};

}  // namespace Halvorn::AP_RF_AR
