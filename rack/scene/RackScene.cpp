/*
 * Composes the whole rack scene in code. The scene manager is given Compose, which creates the
 * root objects step by step, adds their components and wires the ones that need each other. Most
 * steps stand alone, but some depend on what an earlier one left behind, so their order counts.
 * The image host prefix and the fallback pictures are kept in function-local statics outside the
 * scene's objects, which lets the prefix be set before a scene is composed.
 */
#include "rack/scene/RackScene.hpp"

#include "engine/core/Camera.hpp"
#include "engine/core/Collider.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARCameraPoseDriver.hpp"
#include "engine/platform/AssetPath.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "rack/app/ARSessionManager.hpp"
#include "rack/app/AnchorLoader.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/app/CameraConfigurator.hpp"
#include "rack/app/Console.hpp"
#include "rack/app/DestroyIfNotDevelopment.hpp"
#include "rack/app/MockAPIManager.hpp"
#include "rack/app/MockFlowManager.hpp"
#include "rack/app/NativeComManager.hpp"
#include "rack/app/OutputVersion.hpp"
#include "rack/app/ScreenShotManager.hpp"
#include "rack/app/UserPrefsManager.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/data/PortLayout.hpp"
#include "rack/data/SupportedDeviceManager.hpp"
#include "rack/data/SupportedDevices.hpp"
#include "rack/hud/HUDScreenTemplates.hpp"
#include "rack/hud/HUDUIManager.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"
#include "rack/overlay/AudioManager.hpp"
#include "rack/overlay/DeviceUICollider.hpp"
#include "rack/overlay/DeviceUIGenerateController.hpp"
#include "rack/overlay/FallbackClientImages.hpp"
#include "rack/overlay/HapticFeedbackManager.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/overlay/SpriteLoader.hpp"
#include "rack/scene/PanelTemplates.hpp"
#include "rack/spatial/ARRack.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"
#include "rack/tracking/ARPatternPoolManager.hpp"
#include "rack/tracking/DynamicTrackerRefLibManager.hpp"
#include "rack/tracking/PrebuiltPatternLibrary.hpp"
#include "rack/tracking/TrackedImageManager.hpp"

#include <string>
#include <utility>

namespace Halvorn::VazizuvIR {

void RackScene::Register() {
    engine::SceneManager::Register(std::string(Name), &RackScene::Compose);
}

// The nested call fixes one dependency: AddSpriteLoader takes the object AddAppShell returns.
// AddHUD has to follow both, since it hands the fallback pictures to its templates at once; run
// earlier, it would get the unloaded default set the first time and the previous scene's set after
// that.
void RackScene::Compose() {
    AddBridge();
    AddSpriteLoader(AddAppShell());
    AddDeviceData();
    AddPanelFeedback();
    AddARSession();
    AddImageTracking();
    AddSpatialModel();
    AddRackDevices();
    AddHUD();
    // Touches reach the HUD and the panels through the event system.
    engine::GameObject::Create(std::string(EventSystemObjectName))
        ->AddComponent<engine::EventSystem>();
    AddMocking();
    AddDevelopmentTools();
}

engine::GameObject& RackScene::AddBridge() {
    engine::GameObject* bridge = engine::GameObject::Create(std::string(BridgeObjectName));
    bridge->AddComponent<NativeComManager>();
    return *bridge;
}

engine::GameObject& RackScene::AddAppShell() {
    engine::GameObject* app = engine::GameObject::Create(std::string(AppObjectName));
    app->AddComponent<AppManager>();
    app->AddComponent<AnchorLoader>();
    app->AddComponent<Console>();
    app->AddComponent<UserPrefsManager>();
    return *app;
}

namespace {

// A function-local static is built on first use, so the setting is ready however early
// SetImageHostPrefix is called, and it keeps its value from scene to scene.
std::string& imageHostPrefixSetting() {
    static std::string prefix(SpriteLoader::DefaultImageHostPrefix);
    return prefix;
}

FallbackClientImages& sceneFallbackImages() {
    static FallbackClientImages images;
    return images;
}

}  // namespace

// Loads the fallback pictures anew at each composition and points the app manager's loader at the
// configured image host. The object must carry an AppManager, since the lookup's result is used
// unchecked.
SpriteLoader& RackScene::AddSpriteLoader(engine::GameObject& app) {
    sceneFallbackImages() = FallbackClientImages::Load();
    SpriteLoader& loader = app.GetComponent<AppManager>()->SpriteLoader();
    // The loader gets a copy of the prefix, so a later SetImageHostPrefix takes effect only when a
    // scene is composed again.
    loader.imageHostPrefix = ImageHostPrefix();
    return loader;
}

// The reference refers to the one shared set, whose contents change when the next composition
// loads its pictures.
const FallbackClientImages& RackScene::FallbackImages() {
    return sceneFallbackImages();
}

const std::string& RackScene::ImageHostPrefix() {
    return imageHostPrefixSetting();
}

// An empty prefix restores the default and is not stored: in the loader an empty prefix would make
// every picture string Base64, and web addresses would then show the fallback.
void RackScene::SetImageHostPrefix(std::string prefix) {
    imageHostPrefixSetting() =
        prefix.empty() ? std::string(SpriteLoader::DefaultImageHostPrefix) : std::move(prefix);
}

namespace {

// The port panel of one port of a layout template, with the scene's fallback pictures as they are
// when the layout is instantiated.
PortUIManager* makePortPanel(engine::GameObject& portObject,
                             const SupportedDevices::PortSlot& slot) {
    return PanelTemplates::BuildPortPanel(portObject, slot, RackScene::FallbackImages());
}

}  // namespace

// If the asset cannot be loaded, the scene still comes up: no port layouts are built,
// supportedDevices keeps its initial value and LocalDB is added all the same.
engine::GameObject& RackScene::AddDeviceData() {
    engine::GameObject* data = engine::GameObject::Create(std::string(DeviceDataObjectName));
    auto* models = data->AddComponent<SupportedDeviceManager>();
    if (std::shared_ptr<SupportedDevices> asset = SupportedDevices::LoadFile(
            engine::AssetPath::Resolve(SupportedDevices::AssetFileName))) {
        // The templates are built before the move, while asset still points to the data; after the
        // next line it is null.
        PortLayout::BuildTemplates(*asset, &makePortPanel);
        models->supportedDevices = std::move(asset);
    }
    data->AddComponent<LocalDB>();
    return *data;
}

engine::GameObject& RackScene::AddPanelFeedback() {
    engine::GameObject* feedback = engine::GameObject::Create(std::string(PanelFeedbackObjectName));
    feedback->AddComponent<HapticFeedbackManager>();
    feedback->AddComponent<AudioManager>()->tacTemplate = PanelTemplates::ClickSound();
    return *feedback;
}

// The session and the camera are separate root objects, and only the session is returned. The
// camera carries the main camera tag, by which other code can find it.
engine::GameObject& RackScene::AddARSession() {
    engine::GameObject* session = engine::GameObject::Create(std::string(ARSessionObjectName));
    session->AddComponent<ARSessionManager>();

    engine::GameObject* camera = engine::GameObject::Create(std::string(ARCameraObjectName));
    camera->tag = engine::Camera::MainCameraTag;
    camera->AddComponent<engine::Camera>();
    // World tracking moves the AR camera.
    camera->AddComponent<engine::ARCameraPoseDriver>();
    camera->AddComponent<CameraConfigurator>();
    return *session;
}

namespace {

// What image tracking makes on every recognised pattern: the device-panel spawner that
// TrackedImageManager activates, and below it the aim collider over the pattern's area (the
// pattern lies in the object's x-z plane), a little larger than the pattern so that an aim just
// off its edge still counts.
engine::Template trackedImageTemplate() {
    return {"Tracked Pattern", [](engine::GameObject& root) {
                auto* spawner = root.AddComponent<DeviceUIGenerateController>();
                spawner->deviceCanvasTemplate = PanelTemplates::DevicePanel();
                engine::GameObject* aim = engine::GameObject::Create(
                    std::string(RackScene::AimColliderName), &root.transform());
                auto* collider = aim->AddComponent<engine::Collider>();
                // The aim object is a thin plate that moves with the pattern as its child. At 1.5
                // pattern widths a side it reaches a quarter of a width past each edge; the 0.005
                // is its thickness along y, the pattern's normal.
                const float side = DynamicTrackerRefLibManager::PatternPhysicalWidth * 1.5f;
                collider->size = engine::Vector3{side, 0.005f, side};
                spawner->deviceUICollider = aim->AddComponent<DeviceUICollider>();
            }};
}

}  // namespace

// The tracking service gets its library and template before the managers that use it are added.
// The pattern pool holds the same library object, so it works with the patterns that tracking was
// given. The managers keep plain pointers to the service, which is not one of the scene's objects.
engine::GameObject& RackScene::AddImageTracking() {
    engine::ImageTracking& tracking = engine::ImageTracking::Instance();
    const std::shared_ptr<const engine::ReferenceImageLibrary> library =
        PrebuiltPatternLibrary::Get();
    tracking.SetReferenceLibrary(library);
    tracking.SetTrackedImageTemplate(trackedImageTemplate());

    engine::GameObject* images = engine::GameObject::Create(std::string(ImageTrackingObjectName));
    images->AddComponent<ARPatternPoolManager>()->referenceLibrary = library;
    images->AddComponent<DynamicTrackerRefLibManager>()->manager = &tracking;
    images->AddComponent<TrackedImageManager>()->trackedImageManager = &tracking;
    return *images;
}

engine::GameObject& RackScene::AddSpatialModel() {
    engine::GameObject* rack = engine::GameObject::Create(std::string(ARRackObjectName));
    rack->AddComponent<ARRack>();

    engine::GameObject* records = engine::GameObject::Create(std::string(SpatialRecordsObjectName));
    records->AddComponent<SpatialRecordManager>();
    records->AddComponent<CalibrationManager>();
    return *records;
}

engine::GameObject& RackScene::AddRackDevices() {
    engine::GameObject* devices = engine::GameObject::Create(std::string(RackDevicesObjectName));
    devices->AddComponent<RackDevicesManager>();
    return *devices;
}

namespace {

// Goes from canvas to panel to button and gives null as soon as one is missing or the last has no
// Button component. The panel has to be named because the transition and action panels each have a
// button called ExitButtonName.
engine::Button* findButton(engine::Transform& root, std::string_view panel,
                           std::string_view button) {
    engine::Transform* canvas = root.Find(HUDWidgetTemplates::TransitionCanvasName);
    engine::Transform* panelTransform = canvas ? canvas->Find(panel) : nullptr;
    engine::Transform* buttonTransform = panelTransform ? panelTransform->Find(button) : nullptr;
    return buttonTransform ? buttonTransform->gameObject().GetComponent<engine::Button>() : nullptr;
}

}  // namespace

// The transition UI is instantiated here, and its instance kept, because the manager needs
// pointers to buttons inside it. A button that is not found leaves a null pointer in the manager
// and does not stop the composition. The guidance messages take the manager itself, so they come
// after it.
engine::GameObject& RackScene::AddHUD() {
    engine::GameObject* hudObject = engine::GameObject::Create(std::string(HUDObjectName));
    auto* hud = hudObject->AddComponent<HUDUIManager>();
    hud->calibrationUITemplate = HUDScreenTemplates::CalibrationTemplates();
    hud->appUITemplateSets = HUDScreenTemplates::AppTemplates(FallbackImages());
    hud->inspectionUITemplates = HUDScreenTemplates::InspectTemplates(FallbackImages());

    engine::Instantiate(HUDScreenTemplates::TintBoxTemplate());
    engine::GameObject* transition = engine::Instantiate(HUDWidgetTemplates::TransitionUI());
    hud->exitARTransitionButton =
        findButton(transition->transform(), HUDWidgetTemplates::TransitionPanelName,
                   HUDWidgetTemplates::ExitButtonName);
    hud->exitARActionButton =
        findButton(transition->transform(), HUDWidgetTemplates::ActionPanelName,
                   HUDWidgetTemplates::ExitButtonName);
    hud->confirmButton = findButton(transition->transform(), HUDWidgetTemplates::ActionPanelName,
                                    HUDWidgetTemplates::ConfirmButtonName);
    engine::Instantiate(HUDWidgetTemplates::GuidanceMessages(hud));
    engine::Instantiate(HUDWidgetTemplates::TrackingBanner());
    return *hudObject;
}

// Both mock components are added whatever the build; nothing is checked here.
engine::GameObject& RackScene::AddMocking() {
    engine::GameObject* mocking = engine::GameObject::Create(std::string(MockingObjectName));
    mocking->AddComponent<Mocking::MockAPIManager>();
    mocking->AddComponent<Mocking::MockFlowManager>();
    return *mocking;
}

// The tools and the version label share one root, made with a null parent. The label has to stay
// below it, since its text is drawn on the canvas there.
engine::GameObject& RackScene::AddDevelopmentTools() {
    engine::GameObject* tools =
        engine::GameObject::Create(std::string(DevelopmentObjectName), nullptr, true);
    tools->AddComponent<DestroyIfNotDevelopment>();
    tools->AddComponent<engine::Canvas>();
    tools->AddComponent<ScreenShotManager>();

    engine::GameObject* label = engine::GameObject::Create("Version", &tools->transform(), true);
    label->AddComponent<engine::Text>();
    label->AddComponent<OutputVersion>();
    return *tools;
}

}  // namespace Halvorn::VazizuvIR
