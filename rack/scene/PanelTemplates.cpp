/*
 * Builds the object trees of the rack scene's panels, ripple and click sound in code. A template
 * pairs a name with a function that fills a fresh root object. Port panels are instead built
 * straight onto the layout's port objects, by a direct call or through the factory, and carry the
 * ripple template with them. Both panel builders store pointers to the parts they create in the
 * manager component, so that it can reach them without searching.
 */
#include "rack/scene/PanelTemplates.hpp"

#include "engine/core/Color.hpp"
#include "engine/core/Color32.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/platform/OneShotSound.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIBuilder.hpp"
#include "rack/app/SelfDestructionController.hpp"
#include "rack/overlay/AnimationCallbackManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/overlay/PortUIManager.hpp"
#include "rack/overlay/WANPortUIManager.hpp"

#include <memory>
#include <string>
#include <utility>

namespace Halvorn::VazizuvIR {

namespace {

using UI = engine::UIBuilder;

// Adds a named child with a rectangle of the given size, offset from its anchor; without a
// position it sits at the anchor itself.
engine::GameObject* ui(std::string_view name, engine::GameObject& parent, engine::Vector2 size,
                       engine::Vector2 position = {}) {
    engine::GameObject* object = UI::Element(name, parent);
    engine::RectTransform& rect = UI::RectOf(*object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// Makes a text child through ui(), aligned to the left middle; callers that want it centred change
// the alignment afterwards. Sizes are scaled by the canvas's fontSizeScale: 24 at 0.001 gives
// 0.024 m, within the 0.04 m high name box.
engine::Text* label(std::string_view name, engine::GameObject& parent, engine::Vector2 size,
                    engine::Vector2 position, int fontSize) {
    auto* text = ui(name, parent, size, position)->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = engine::TextAnchor::MiddleLeft;
    return text;
}

// The face, background, info bar, port container and spawn point are sized or placed from these,
// so they follow a change; the labels and marks have fixed offsets and need adjusting by hand.
constexpr float PanelWidth = 0.6f;
constexpr float PanelHeight = 0.12f;

}  // namespace

engine::Template PanelTemplates::DevicePanel() {
    return {
        std::string(DevicePanelName),
        [](engine::GameObject& root) {
            auto& rootRect = static_cast<engine::RectTransform&>(root.transform());
            rootRect.SetSizeDelta({PanelWidth, PanelHeight});
            auto* panel = root.AddComponent<DeviceUIManager>();
            // The panel takes the pattern's pose, whose up axis is the front's normal; its face
            // stands upright on the front, facing out of it.
            engine::GameObject& face = *ui(FaceName, root, {PanelWidth, PanelHeight});
            face.transform().SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
            auto* canvas = face.AddComponent<engine::Canvas>();
            canvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
            // The panel is measured in metres; font sizes are in millimetres.
            canvas->fontSizeScale = 0.001f;

            engine::GameObject* background = ui(BackgroundName, face, {PanelWidth, PanelHeight});
            background->AddComponent<engine::Image>()->color =
                engine::Color(0.1f, 0.12f, 0.16f, 0.85f);
            auto* animator = background->AddComponent<engine::Animator>();
            auto* callback = background->AddComponent<AnimationCallbackManager>();
            // The default state first: the panel starts unfolded.
            animator->AddState(std::string(UnfoldState), FoldClipLength, -1.0f);
            animator->AddState(std::string(FoldState), FoldClipLength, 1.0f);
            animator->AddBoolTransition(std::string(DeviceUIManager::UnfoldParameter), true,
                                        UnfoldState);
            animator->AddBoolTransition(std::string(DeviceUIManager::UnfoldParameter), false,
                                        FoldState);
            // The handler holds a Ref instead of a raw pointer and checks it at each event, so an
            // event that finds no manager behind it does nothing.
            const auto showPorts = [ref = engine::Ref<AnimationCallbackManager>(callback)](
                                       const engine::AnimationEvent& event) {
                if (AnimationCallbackManager* target = ref.get())
                    target->animationCompletedShowPort(event);
            };
            // Where each clip ends: the unfolding clip plays backwards.
            animator->AddEvent(UnfoldState, std::string(ShowPortEvent), 0.0f, showPorts);
            animator->AddEvent(FoldState, std::string(ShowPortEvent), 1.0f, showPorts);
            // Matches the parameter to the default state; at false it would call for the
            // transition to Fold. The panel's own unfold flag below has to agree with it.
            animator->SetBool(DeviceUIManager::UnfoldParameter, true);
            panel->bgPanelAnimator = animator;

            panel->deviceNameText =
                label(DeviceNameName, face, {0.4f, 0.04f}, {-0.08f, 0.035f}, 24);
            panel->deviceIPText = label(DeviceIPName, face, {0.4f, 0.03f}, {-0.08f, 0.0f}, 16);

            // Zero offset puts the mark at the centre of the face, which is the root's origin and
            // so the pattern's position.
            panel->trackerLocatorImg = ui(TrackerLocatorName, face, {0.02f, 0.02f}, {0.0f, 0.0f})
                                           ->AddComponent<engine::Image>();
            engine::GameObject* checkMark =
                ui(SetupCheckMarkName, face, {0.03f, 0.03f}, {0.26f, 0.035f});
            panel->setupFlowCheckMarkImg = checkMark->AddComponent<engine::Image>();
            checkMark->SetActive(false);
            panel->supportedCheckMark = UI::Icon("SupportedCheckMark", {0, 200, 83, 255});
            panel->unsupportedCheckMark = UI::Icon("UnsupportedCheckMark", {255, 145, 0, 255});
            panel->supportedColor = {0, 200, 83, 255};
            panel->unsupportedColor = {255, 145, 0, 255};

            panel->deviceInfoBar =
                ui(InfoBarName, face, {PanelWidth, 0.01f}, {0.0f, -PanelHeight * 0.5f})
                    ->AddComponent<engine::Image>();
            panel->deviceInfoBarActiveColor = engine::Color(0.0f, 0.835f, 1.0f, 1.0f);
            panel->deviceInfoBarAInactiveColor = engine::Color(0.55f, 0.57f, 0.6f, 0.8f);
            panel->deviceInfoBar->color = panel->deviceInfoBarActiveColor;

            // One panel height down, the container's top meets the face's bottom: the face spans y
            // -0.06 to 0.06, the container -0.18 to -0.06.
            engine::GameObject* container =
                ui(PortContainerName, face, {PanelWidth, PanelHeight}, {0.0f, -PanelHeight});
            // The fold callback and the panel manager must point to the same container, so that
            // the ports shown or hidden are the panel's own.
            callback->SwitchOverlayContainerTrans = &container->transform();
            panel->SwitchOverlayContainerTrans = &container->transform();
            // A point without size, one port width in from the container's left edge at x = -0.3.
            engine::GameObject* spawn = ui(PortSetSpawnName, *container, {0.0f, 0.0f},
                                           {-PanelWidth * 0.5f + PortWidth, 0.0f});
            panel->modelPortSetSpawnTransform = &spawn->transform();
            panel->unfold = true;
        },
        true};
}

// Builds the panel on an object that already exists and returns the manager, a component of that
// object. Parts are measured in fractions of PortWidth and PortHeight, so they follow the layout's
// pitch. The panel starts out looking like an empty port.
PortUIManager* PanelTemplates::BuildPortPanel(engine::GameObject& portObject,
                                              const SupportedDevices::PortSlot& slot,
                                              const FallbackClientImages& fallbacks) {
    PortUIManager* port = slot.wan ? portObject.AddComponent<WANPortUIManager>()
                                   : portObject.AddComponent<PortUIManager>();
    // The manager counts ports from zero, while the slot and the visible text count from one: slot
    // 3 is stored as 2 and shown as 3.
    port->portNumber = slot.portNumber - 1;
    port->portType = slot.type;
    port->fallbackClientImages = fallbacks;
    port->rippleTemplate = Ripple();

    // Idle is added first, so the port rests there until the blink parameter turns true, and goes
    // back when it turns false.
    auto* blink = portObject.AddComponent<engine::Animator>();
    blink->AddState(std::string(IdleState), 1.0f, 1.0f, true);
    blink->AddState(std::string(BlinkState), BlinkClipLength, 1.0f, true);
    blink->AddBoolTransition(std::string(PortUIManager::BlinkParameter), true, BlinkState);
    blink->AddBoolTransition(std::string(PortUIManager::BlinkParameter), false, IdleState);
    port->portBlinkAnimator = blink;

    const engine::Vector2 size{PortWidth, PortHeight};
    engine::GameObject* group = ui(PortUIGroupName, portObject, size);
    port->portUICanvasGroup = group->AddComponent<engine::CanvasGroup>();
    port->portUIGroup = &group->transform();
    port->portContainerTrans = &group->transform();

    // Fill and indicator divide the panel without a gap: the fill spans -0.5 to -0.1 of the port
    // height, and the indicator, centred at 0.2 and 0.6 high, spans -0.1 to 0.5.
    engine::GameObject* fill =
        ui(PortFillName, *group, {PortWidth, PortHeight * 0.4f}, {0.0f, -PortHeight * 0.3f});
    port->portFillImage = fill->AddComponent<engine::Image>();
    port->portFillImage->color = engine::Color::black();

    port->portNumberText = label(PortNumberName, *group, {PortWidth, PortHeight * 0.2f},
                                 {0.0f, -PortHeight * 0.3f}, 10);
    port->portNumberText->alignment = engine::TextAnchor::MiddleCenter;
    port->portNumberText->SetText(std::to_string(slot.portNumber));
    port->portNumberTrans = &port->portNumberText->transform();

    engine::GameObject* indicator =
        ui(IndicatorName, *group, {PortWidth, PortHeight * 0.6f}, {0.0f, PortHeight * 0.2f});
    port->portIndicatorGroup = indicator->AddComponent<engine::CanvasGroup>();
    // One alpha of 0 hides the indicator's image, the picture and the name together.
    port->portIndicatorGroup->SetAlpha(0.0f);
    port->portIndicatorImg = indicator->AddComponent<engine::Image>();
    port->portIndicatorImg->color = engine::Color(1.0f, 1.0f, 1.0f, 0.15f);

    engine::GameObject* picture =
        ui(DeviceImageName, *indicator, {PortWidth * 0.6f, PortWidth * 0.6f},
           {0.0f, PortHeight * 0.1f});
    port->deviceImg = picture->AddComponent<engine::Image>();
    port->deviceImg->preserveAspect = true;
    port->deviceImg->sprite = slot.wan ? fallbacks.WAN : fallbacks.ClientWired;
    port->portImageTrans = &picture->transform();

    port->deviceNameText = label(DeviceNameName, *indicator, {PortWidth, PortHeight * 0.2f},
                                 {0.0f, -PortHeight * 0.2f}, 8);
    port->deviceNameText->alignment = engine::TextAnchor::MiddleCenter;
    port->portNameTrans = &port->deviceNameText->transform();
    return port;
}

// The factory keeps its own set of pictures, so it can outlive the argument, and a later load of
// the scene's pictures does not change it.
PortLayout::PortPanelFactory PanelTemplates::PortPanelFactory(FallbackClientImages fallbacks) {
    return [fallbacks = std::move(fallbacks)](engine::GameObject& portObject,
                                              const SupportedDevices::PortSlot& slot) {
        return BuildPortPanel(portObject, slot, fallbacks);
    };
}

// A square of 1.6 port widths reaches 0.3 port widths past each side of the panel. Its animator
// has a single looping state and no transition, so it runs for as long as the object exists.
engine::Template PanelTemplates::Ripple() {
    return {std::string(RippleName),
            [](engine::GameObject& root) {
                auto& rect = static_cast<engine::RectTransform&>(root.transform());
                rect.SetSizeDelta({PortWidth * 1.6f, PortWidth * 1.6f});
                root.AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.835f, 1.0f, 0.6f);
                root.AddComponent<engine::Animator>()->AddState(std::string(RippleState),
                                                                RippleClipLength, 1.0f, true);
            },
            true};
}

// The sound and the component that removes the object sit on one root, so the caller need not keep
// or destroy the instance.
engine::Template PanelTemplates::ClickSound() {
    return {std::string(ClickSoundName),
            [](engine::GameObject& root) {
                root.AddComponent<engine::OneShotSound>()->clip = "click";
                root.AddComponent<SelfDestructionController>()->timeoutInSeconds = 0.0f;
            },
            false};
}

}  // namespace Halvorn::VazizuvIR
