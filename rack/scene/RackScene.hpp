#pragma once
// The rack AR scene, "VazizuvIRScene", composed in code: one function per group of objects, so
// that each feature adds its own group.
//
// The host reaches the bridge through the object named BridgeObjectName.

#include "rack/data/AppManagerBase.hpp"

#include <string>
#include <string_view>

namespace Halvorn::engine {
class GameObject;
}

namespace Halvorn::VazizuvIR {

class SpriteLoader;
struct FallbackClientImages;

class RackScene {
  public:
    static constexpr std::string_view Name = AppManagerBase::SceneName;

    // Names of the scene's objects.
    static constexpr std::string_view BridgeObjectName = "NativeComManager";
    static constexpr std::string_view AppObjectName = "AppManager";
    static constexpr std::string_view ARSessionObjectName = "AR Session";
    static constexpr std::string_view ARCameraObjectName = "AR Camera";
    static constexpr std::string_view ImageTrackingObjectName = "AR Tracked Image Manager";
    static constexpr std::string_view MockingObjectName = "Mocking";
    static constexpr std::string_view DevelopmentObjectName = "Development";
    static constexpr std::string_view DeviceDataObjectName = "Device Data";
    static constexpr std::string_view ARRackObjectName = "AR Rack";
    static constexpr std::string_view SpatialRecordsObjectName = "Spatial Records";
    static constexpr std::string_view PanelFeedbackObjectName = "Panel Feedback";
    static constexpr std::string_view RackDevicesObjectName = "Rack Devices";
    static constexpr std::string_view HUDObjectName = "HUD";
    static constexpr std::string_view EventSystemObjectName = "EventSystem";
    // The aim collider's object under each tracked pattern.
    static constexpr std::string_view AimColliderName = "Device UI Collider";

    // Registers the scene with the scene manager under Name (again is harmless).
    static void Register();
    // Composes the scene's objects into the current world (the scene manager calls it on load).
    static void Compose();

    // The host bridge.
    static engine::GameObject& AddBridge();
    // App manager, anchor loader, console commands, user preferences.
    static engine::GameObject& AddAppShell();
    // The sprite loader of the scene, on the app manager of `app`, fetching from the image host
    // ImageHostPrefix(); and the fallback pictures read from the asset folder (FallbackImages).
    static SpriteLoader& AddSpriteLoader(engine::GameObject& app);
    // The device data: the supported-model catalogue read from the asset folder (with each
    // model's port-layout template) in its SupportedDeviceManager, and LocalDB.
    static engine::GameObject& AddDeviceData();
    // The device panels' feedback: haptic ticks (HapticFeedbackManager) and the click sound
    // (AudioManager).
    static engine::GameObject& AddPanelFeedback();
    // The AR session and the AR camera (main camera).
    static engine::GameObject& AddARSession();
    // Image tracking: the prebuilt pattern library and the tracked-image template (the device-panel
    // spawner with its aim collider) set on the image tracking service, and the pattern pool,
    // run-time library and tracked image managers.
    static engine::GameObject& AddImageTracking();
    // The rack model: the AR rack (its object is the rack frame) and, on the returned object, the
    // spatial record manager and the feature-point calibration.
    static engine::GameObject& AddSpatialModel();
    // The rack devices manager: the set-up panels, automatic unfolding, client location.
    static engine::GameObject& AddRackDevices();
    // The mocking placeholders.
    // The screen HUD: the HUD manager with its phone and tablet canvas templates, the tint box,
    // the transition canvas (its exit and confirm buttons handed to the HUD), the guidance
    // messages writing into the HUD's labels and the tracking-state banner.
    static engine::GameObject& AddHUD();
    static engine::GameObject& AddMocking();
    // Development-only tools, removed outside development builds: screenshot on tap and the
    // version label.
    static engine::GameObject& AddDevelopmentTools();

    // The fallback pictures of the scene's picture-showing panels, read when the scene was last
    // composed (null sprites before that, or for pictures missing from the asset folder).
    static const FallbackClientImages& FallbackImages();
    // The image host the scene's sprite loader fetches pictures from: host, optional port and
    // path (see SpriteLoader). A setting of the process, read when the scene is composed; the
    // empty text goes back to SpriteLoader::DefaultImageHostPrefix.
    static const std::string& ImageHostPrefix();
    static void SetImageHostPrefix(std::string prefix);
};

}  // namespace Halvorn::VazizuvIR
