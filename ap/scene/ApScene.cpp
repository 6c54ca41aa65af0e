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

using UI = Halvorn::engine::UIBuilder;

// A UI element under parent, anchored at (ax, ay) of the parent, pivot there too.
Halvorn::engine::GameObject& addElement(const std::string& name, Halvorn::engine::Transform& parent,
                                        float ax, float ay, Halvorn::engine::Vector2 size,
                                        Halvorn::engine::Vector2 position = {}) {
    Halvorn::engine::GameObject* element = UI::Element(name, parent);
    UI::Pin(*element, {ax, ay}, size, position);
    return *element;
}

Halvorn::engine::Text& addLabel(const std::string& name, Halvorn::engine::Transform& parent,
                                float ay, Halvorn::engine::Vector2 size, int fontSize) {
    Halvorn::engine::GameObject& object = addElement(name, parent, 0.5f, ay, size);
    auto* text = object.AddComponent<Halvorn::engine::Text>();
    text->fontSize = fontSize;
    text->alignment = Halvorn::engine::TextAnchor::MiddleCenter;
    return *text;
}

Halvorn::engine::Button& addButton(const std::string& name, Halvorn::engine::Transform& parent,
                                   float ax, float ay, Halvorn::engine::Vector2 size,
                                   Halvorn::engine::Vector2 position, const char* caption) {
    Halvorn::engine::GameObject& object = addElement(name, parent, ax, ay, size, position);
    object.AddComponent<Halvorn::engine::Image>()->color =
        Halvorn::engine::Color(0.1f, 0.1f, 0.1f, 0.6f);
    auto* button = object.AddComponent<Halvorn::engine::Button>();
    addLabel("Text", object.transform(), 0.5f, size, 36).SetText(caption);
    return *button;
}

Halvorn::engine::GameObject& addStage(const std::string& name) {
    Halvorn::engine::GameObject* stage = Halvorn::engine::GameObject::Create(name);
    stage->SetActive(false);
    return *stage;
}

}  // namespace

void ApScene::Register() {
    Halvorn::engine::SceneManager::Register(std::string(Name), &ApScene::Compose);
}

void ApScene::Compose() {
    AddBridge();
    auto* app = AddAppShell().GetComponent<AppManager>();
    Halvorn::engine::GameObject& ui = AddScreenUI(*app);
    AddProgressBar(ui.transform());
    // Touches reach the screen UI through the event system.
    Halvorn::engine::GameObject::Create(std::string(EventSystemObjectName))
        ->AddComponent<Halvorn::engine::EventSystem>();
    AddARCamera();
    AddDetector();
    AddAnchorer();
    AddCalibrationStage(*app);
    AddPlacementStage(*app);
    AddExperienceStage(*app);
}

Halvorn::engine::GameObject& ApScene::AddBridge() {
    Halvorn::engine::GameObject* bridge =
        Halvorn::engine::GameObject::Create(std::string(BridgeObjectName));
    bridge->AddComponent<NativeComManager>();
    return *bridge;
}

Halvorn::engine::GameObject& ApScene::AddAppShell() {
    Halvorn::engine::GameObject* app =
        Halvorn::engine::GameObject::Create(std::string(AppObjectName));
    app->AddComponent<AppManager>();
    return *app;
}

Halvorn::engine::GameObject& ApScene::AddScreenUI(AppManager& app) {
    Halvorn::engine::GameObject* ui =
        Halvorn::engine::GameObject::Create(std::string(ScreenUIObjectName), nullptr, true);
    ui->AddComponent<Halvorn::engine::Canvas>();
    Halvorn::engine::Transform& root = ui->transform();

    // The banner across the top of the screen.
    Halvorn::engine::GameObject& banner = addElement(
        std::string(NotificationObjectName), root, 0.5f, 1.0f, {1000.0f, 140.0f}, {0.0f, -120.0f});
    banner.AddComponent<Halvorn::engine::Image>()->color =
        Halvorn::engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
    Halvorn::engine::Text& bannerText =
        addLabel("Text", banner.transform(), 0.5f, {960.0f, 120.0f}, 40);
    app.notification.noticationContainer = &UI::RectOf(banner);
    app.notification.noticationText = &bannerText;
    banner.SetActive(false);  // until the first state

    app.quitButton = &addButton(std::string(QuitButtonObjectName), root, 0.0f, 1.0f,
                                {120.0f, 120.0f}, {40.0f, -300.0f}, "X");

    // The user prompt: the place-anchor button, shown in the prompt state only.
    Halvorn::engine::Button& placeAnchor =
        addButton(std::string(PlaceAnchorButtonObjectName), root, 0.5f, 0.0f, {600.0f, 160.0f},
                  {0.0f, 240.0f}, "Place here");
    placeAnchor.gameObject().AddComponent<UserPrompt>();
    placeAnchor.gameObject().SetActive(false);
    ui->AddComponent<UIController>()->placeAnchorButton = &placeAnchor;

    Halvorn::engine::GameObject& cursor =
        addElement(std::string(CursorObjectName), root, 0.5f, 0.5f, {64.0f, 64.0f});
    cursor.AddComponent<Halvorn::engine::Image>();
    cursor.AddComponent<Cursor>();
    return *ui;
}

Halvorn::engine::GameObject& ApScene::AddCalibrationStage(AppManager& app) {
    Halvorn::engine::GameObject& stage = addStage(std::string(CalibrationObjectName));
    stage.AddComponent<Calibration>();
    app.calibrationContainer = &stage;
    return stage;
}

Halvorn::engine::GameObject& ApScene::AddPlacementStage(AppManager& app) {
    Halvorn::engine::GameObject& stage = addStage(std::string(PlacementObjectName));
    Halvorn::engine::GameObject::Create(std::string(PlacementControllerObjectName),
                                        &stage.transform())
        ->AddComponent<PlacementController>();
    app.placementContainer = &stage;
    return stage;
}

Halvorn::engine::GameObject& ApScene::AddExperienceStage(AppManager& app) {
    Halvorn::engine::GameObject& stage = addStage(std::string(ExperienceObjectName));
    app.experienceContainer = &stage;
    AddAPCanvas(stage.transform());
    return stage;
}

Halvorn::engine::GameObject& ApScene::AddAPCanvas(Halvorn::engine::Transform& parent) {
    Halvorn::engine::GameObject* object =
        Halvorn::engine::GameObject::Create(std::string(APCanvasObjectName), &parent, true);
    object->AddComponent<Halvorn::engine::Canvas>();
    auto* canvas = object->AddComponent<APCanvas>();

    Halvorn::engine::GameObject& panel =
        addElement("Panel", object->transform(), 0.5f, 0.5f, {800.0f, 420.0f});
    panel.AddComponent<Halvorn::engine::Image>()->color =
        Halvorn::engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    const Halvorn::engine::Vector2 line{760.0f, 90.0f};
    canvas->container = &UI::RectOf(panel);
    canvas->apName = &addLabel("AP Name", panel.transform(), 0.875f, line, 40);
    canvas->signal = &addLabel("Signal", panel.transform(), 0.625f, line, 40);
    canvas->wifiExperience = &addLabel("WiFi Experience", panel.transform(), 0.375f, line, 40);
    canvas->noOfClients = &addLabel("No Of Clients", panel.transform(), 0.125f, line, 40);
    panel.SetActive(false);
    return *object;
}

Halvorn::engine::GameObject& ApScene::AddProgressBar(Halvorn::engine::Transform& parent) {
    Halvorn::engine::GameObject& bar = addElement(std::string(ProgressBarObjectName), parent, 0.5f,
                                                  0.0f, {800.0f, 24.0f}, {0.0f, 120.0f});
    bar.AddComponent<Halvorn::engine::Image>()->color =
        Halvorn::engine::Color(0.0f, 0.0f, 0.0f, 0.4f);
    Halvorn::engine::GameObject& fill =
        addElement("Fill", bar.transform(), 0.5f, 0.5f, {800.0f, 24.0f});
    auto* image = fill.AddComponent<Halvorn::engine::Image>();
    image->type = Halvorn::engine::Image::Type::Filled;
    image->SetFillAmount(0.0f);
    fill.AddComponent<ProgressLoader>();
    return bar;
}

Halvorn::engine::GameObject& ApScene::AddARCamera() {
    Halvorn::engine::GameObject* camera =
        Halvorn::engine::GameObject::Create(std::string(ARCameraObjectName));
    camera->tag = Halvorn::engine::Camera::MainCameraTag;
    camera->AddComponent<Halvorn::engine::Camera>();
    camera->AddComponent<Halvorn::engine::ARCameraPoseDriver>();
    camera->AddComponent<MovementChecker>();
    return *camera;
}

Halvorn::engine::GameObject& ApScene::AddDetector() {
    Halvorn::engine::GameObject* object =
        Halvorn::engine::GameObject::Create(std::string(DetectorObjectName));
    auto* det = object->AddComponent<AP_Detector>();
    det->UseAvailableModel();
    det->cameraManager = Halvorn::engine::CameraFrames::InstalledBackend();
    return *object;
}

Halvorn::engine::GameObject& ApScene::AddAnchorer() {
    Halvorn::engine::GameObject* object =
        Halvorn::engine::GameObject::Create(std::string(AnchorerObjectName));
    auto* anchorer = object->AddComponent<Anchorer>();
    anchorer->proxyAnchorTemplate = &ApPlacementTemplates::Proxy();
    anchorer->anchorTemplate = &ApPlacementTemplates::AnchorContent();
    return *object;
}

const Halvorn::engine::Template& ApScene::ContentTemplate() {
    static const Halvorn::engine::Template layer{"RF Layer", [](Halvorn::engine::GameObject&) {}};
    static const Halvorn::engine::Template content{
        "AP Content", [](Halvorn::engine::GameObject& root) {
            Halvorn::engine::GameObject* rf =
                Halvorn::engine::GameObject::Create("RF Visualisation", &root.transform());
            auto* visualisation = rf->AddComponent<RFVisualisation>();
            visualisation->form = RFVisualisation::Form{5, 0.6f, 0.2f, 0.08f, &layer};
            rf->AddComponent<WaveController>()->animationCurve =
                Halvorn::engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        }};
    return content;
}

}  // namespace Halvorn::AP_RF_AR
