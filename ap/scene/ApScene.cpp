/*
 * Builds the scene as a tree of game objects with their components. Register hands Compose to the
 * scene manager, and Compose calls one builder per group. The app manager is the hub: the builders
 * that receive it store the banner, the quit button or a stage container in its fields, so it has
 * to exist before they run. The helpers in the unnamed namespace lay out the UI elements, and
 * AddAPCanvas and ContentTemplate also serve the placement templates, which put the same pieces
 * under the anchor.
 */
#include "ap/scene/ApScene.hpp"

#include "ap/APCanvas.hpp"
#include "ap/AP_Detector.hpp"
#include "ap/Anchorer.hpp"
#include "ap/AppManager.hpp"
#include "ap/Calibration.hpp"
#include "ap/Cursor.hpp"
#include "ap/MovementChecker.hpp"
#include "ap/NativeComManager.hpp"
#include "ap/PlacementController.hpp"
#include "ap/ProgressLoader.hpp"
#include "ap/RFVisualisation.hpp"
#include "ap/UIController.hpp"
#include "ap/UserPrompt.hpp"
#include "ap/WaveController.hpp"
#include "ap/scene/ApPlacementTemplates.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/platform/ARCameraPoseDriver.hpp"
#include "engine/platform/CameraFrames.hpp"
#include "engine/ui/AnimationCurve.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIBuilder.hpp"

#include <string>

namespace Halvorn::AP_RF_AR {

namespace {

using UI = engine::UIBuilder;

// A UI element under parent, anchored at (ax, ay) of the parent, pivot there too.
engine::GameObject& addElement(const std::string& name, engine::Transform& parent, float ax,
                               float ay, engine::Vector2 size, engine::Vector2 position = {}) {
    engine::GameObject* element = UI::Element(name, parent);
    // The position is an offset from the anchor point: the banner, at ay 1 with y -120, hangs 120
    // units below the top edge, and the place-anchor button, at ay 0 with y 240, stands 240 above
    // the bottom.
    UI::Pin(*element, {ax, ay}, size, position);
    return *element;
}

// Labels are centred across the parent (ax is fixed at 0.5) and differ in height, size and font.
// The text itself is left to the caller or to the component the label is handed to.
engine::Text& addLabel(const std::string& name, engine::Transform& parent, float ay,
                       engine::Vector2 size, int fontSize) {
    engine::GameObject& object = addElement(name, parent, 0.5f, ay, size);
    auto* text = object.AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = engine::TextAnchor::MiddleCenter;
    return *text;
}

// Background image and click component share one object; the caption is a child, so switching the
// button's object off hides all of it.
engine::Button& addButton(const std::string& name, engine::Transform& parent, float ax, float ay,
                          engine::Vector2 size, engine::Vector2 position, const char* caption) {
    engine::GameObject& object = addElement(name, parent, ax, ay, size, position);
    object.AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.1f, 0.1f, 0.6f);
    auto* button = object.AddComponent<engine::Button>();
    // The label is as large as the button, so its centred alignment puts the caption in the
    // middle.
    addLabel("Text", object.transform(), 0.5f, size, 36).SetText(caption);
    return *button;
}

engine::GameObject& addStage(const std::string& name) {
    engine::GameObject* stage = engine::GameObject::Create(name);
    // Switched off before the caller adds anything, so that nothing placed on the stage starts
    // while the scene is still being composed.
    stage->SetActive(false);
    return *stage;
}

}  // namespace

void ApScene::Register() {
    // Only the function's address is handed over; no object is created until the scene is loaded.
    engine::SceneManager::Register(std::string(Name), &ApScene::Compose);
}

// The order matters in two places: the app manager comes before the screen UI and the stages,
// whose builders write into it, and the screen UI comes before the progress bar, which becomes its
// child.
void ApScene::Compose() {
    AddBridge();
    // AddAppShell has just added this component, so the lookup finds it and app is dereferenced
    // below without a check.
    auto* app = AddAppShell().GetComponent<AppManager>();
    engine::GameObject& ui = AddScreenUI(*app);
    AddProgressBar(ui.transform());
    // Touches reach the screen UI through the event system.
    engine::GameObject::Create(std::string(EventSystemObjectName))
        ->AddComponent<engine::EventSystem>();
    AddARCamera();
    AddDetector();
    AddAnchorer();
    AddCalibrationStage(*app);
    AddPlacementStage(*app);
    AddExperienceStage(*app);
}

engine::GameObject& ApScene::AddBridge() {
    engine::GameObject* bridge = engine::GameObject::Create(std::string(BridgeObjectName));
    bridge->AddComponent<NativeComManager>();
    return *bridge;
}

engine::GameObject& ApScene::AddAppShell() {
    engine::GameObject* app = engine::GameObject::Create(std::string(AppObjectName));
    app->AddComponent<AppManager>();
    return *app;
}

// Fills the app manager's notification and quitButton fields. The place-anchor button goes to the
// UIController instead, which subscribes to it in its own Start, so the field must be set before
// that runs.
engine::GameObject& ApScene::AddScreenUI(AppManager& app) {
    engine::GameObject* ui =
        engine::GameObject::Create(std::string(ScreenUIObjectName), nullptr, true);
    ui->AddComponent<engine::Canvas>();
    engine::Transform& root = ui->transform();

    // The banner across the top of the screen.
    engine::GameObject& banner = addElement(std::string(NotificationObjectName), root, 0.5f, 1.0f,
                                            {1000.0f, 140.0f}, {0.0f, -120.0f});
    banner.AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
    engine::Text& bannerText = addLabel("Text", banner.transform(), 0.5f, {960.0f, 120.0f}, 40);
    // The container is the banner with its background, the text only the label inside it: hiding
    // the container takes both off the screen.
    app.notification.noticationContainer = &UI::RectOf(banner);
    app.notification.noticationText = &bannerText;
    banner.SetActive(false);  // until the first state

    app.quitButton = &addButton(std::string(QuitButtonObjectName), root, 0.0f, 1.0f,
                                {120.0f, 120.0f}, {40.0f, -300.0f}, "X");

    // The user prompt: the place-anchor button, shown in the prompt state only.
    engine::Button& placeAnchor = addButton(std::string(PlaceAnchorButtonObjectName), root, 0.5f,
                                            0.0f, {600.0f, 160.0f}, {0.0f, 240.0f}, "Place here");
    placeAnchor.gameObject().AddComponent<UserPrompt>();
    // Only the button's own object is switched off. The UIController sits on the UI root, which
    // stays active, so it can still receive state changes and switch the button on.
    placeAnchor.gameObject().SetActive(false);
    ui->AddComponent<UIController>()->placeAnchorButton = &placeAnchor;

    // Anchored at the centre with no offset, the point at which a press of the place-anchor button
    // aims.
    engine::GameObject& cursor =
        addElement(std::string(CursorObjectName), root, 0.5f, 0.5f, {64.0f, 64.0f});
    cursor.AddComponent<engine::Image>();
    cursor.AddComponent<Cursor>();
    return *ui;
}

engine::GameObject& ApScene::AddCalibrationStage(AppManager& app) {
    engine::GameObject& stage = addStage(std::string(CalibrationObjectName));
    stage.AddComponent<Calibration>();
    app.calibrationContainer = &stage;
    return stage;
}

engine::GameObject& ApScene::AddPlacementStage(AppManager& app) {
    engine::GameObject& stage = addStage(std::string(PlacementObjectName));
    // The controller sits on a child object, so it becomes active and inactive together with the
    // container that the app manager switches.
    engine::GameObject::Create(std::string(PlacementControllerObjectName), &stage.transform())
        ->AddComponent<PlacementController>();
    app.placementContainer = &stage;
    return stage;
}

engine::GameObject& ApScene::AddExperienceStage(AppManager& app) {
    engine::GameObject& stage = addStage(std::string(ExperienceObjectName));
    app.experienceContainer = &stage;
    // This canvas is separate from the one at the anchor: each call of AddAPCanvas creates its own
    // objects and its own APCanvas component.
    AddAPCanvas(stage.transform());
    return stage;
}

// Used for two parents: the experience stage, where the canvas keeps its default render mode, and
// the panel at the anchor, where the caller switches it to world space. The canvas object stays
// active and only the panel inside it is hidden, so the APCanvas component can run and show its
// container later.
engine::GameObject& ApScene::AddAPCanvas(engine::Transform& parent) {
    engine::GameObject* object =
        engine::GameObject::Create(std::string(APCanvasObjectName), &parent, true);
    object->AddComponent<engine::Canvas>();
    auto* canvas = object->AddComponent<APCanvas>();

    engine::GameObject& panel =
        addElement("Panel", object->transform(), 0.5f, 0.5f, {800.0f, 420.0f});
    panel.AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    const engine::Vector2 line{760.0f, 90.0f};
    canvas->container = &UI::RectOf(panel);
    // The four heights are the middles of four equal bands of the panel, from the top down: 7/8,
    // 5/8, 3/8 and 1/8.
    canvas->apName = &addLabel("AP Name", panel.transform(), 0.875f, line, 40);
    canvas->signal = &addLabel("Signal", panel.transform(), 0.625f, line, 40);
    canvas->wifiExperience = &addLabel("WiFi Experience", panel.transform(), 0.375f, line, 40);
    canvas->noOfClients = &addLabel("No Of Clients", panel.transform(), 0.125f, line, 40);
    panel.SetActive(false);
    return *object;
}

engine::GameObject& ApScene::AddProgressBar(engine::Transform& parent) {
    engine::GameObject& bar = addElement(std::string(ProgressBarObjectName), parent, 0.5f, 0.0f,
                                         {800.0f, 24.0f}, {0.0f, 120.0f});
    bar.AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.4f);
    // The fill has the bar's full size, so a fill amount of 1 covers the bar exactly and 0 leaves
    // just the background.
    engine::GameObject& fill = addElement("Fill", bar.transform(), 0.5f, 0.5f, {800.0f, 24.0f});
    auto* image = fill.AddComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    image->SetFillAmount(0.0f);
    // The loader goes on the fill, next to the image it belongs with, not on the bar.
    fill.AddComponent<ProgressLoader>();
    return bar;
}

engine::GameObject& ApScene::AddARCamera() {
    engine::GameObject* camera = engine::GameObject::Create(std::string(ARCameraObjectName));
    camera->tag = engine::Camera::MainCameraTag;
    // Camera, pose driver and stillness watcher share one object and thus one transform.
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<engine::ARCameraPoseDriver>();
    camera->AddComponent<MovementChecker>();
    return *camera;
}

engine::GameObject& ApScene::AddDetector() {
    engine::GameObject* object = engine::GameObject::Create(std::string(DetectorObjectName));
    auto* det = object->AddComponent<AP_Detector>();
    det->UseAvailableModel();
    // The backend is read once, while the scene is composed, so it has to be installed before the
    // scene is loaded.
    det->cameraManager = engine::CameraFrames::InstalledBackend();
    return *object;
}

engine::GameObject& ApScene::AddAnchorer() {
    engine::GameObject* object = engine::GameObject::Create(std::string(AnchorerObjectName));
    auto* anchorer = object->AddComponent<Anchorer>();
    // Both templates are function-local statics, so these pointers stay valid when the scene is
    // loaded again.
    anchorer->proxyAnchorTemplate = &ApPlacementTemplates::Proxy();
    anchorer->anchorTemplate = &ApPlacementTemplates::AnchorContent();
    return *object;
}

const engine::Template& ApScene::ContentTemplate() {
    // An empty template: each layer begins as a bare object. It is static for two reasons: the
    // function below can name it without a capture, and the form keeps its address, which must
    // still be valid whenever the content is instantiated.
    static const engine::Template layer{"RF Layer", [](engine::GameObject&) {}};
    static const engine::Template content{
        "AP Content", [](engine::GameObject& root) {
            engine::GameObject* rf =
                engine::GameObject::Create("RF Visualisation", &root.transform());
            auto* visualisation = rf->AddComponent<RFVisualisation>();
            visualisation->form = RFVisualisation::Form{5, 0.6f, 0.2f, 0.08f, &layer};
            // The grow-in sits on the visualisation's object and not on the content root, so it
            // scales the visualisation alone, from 0 to full size.
            rf->AddComponent<WaveController>()->animationCurve =
                engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        }};
    return content;
}

}  // namespace Halvorn::AP_RF_AR
