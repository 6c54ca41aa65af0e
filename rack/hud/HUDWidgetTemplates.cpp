/*
 * Builds the widgets of the rack screens in code. The template functions return a root name with a
 * builder that receives the root object, adds the widget's component and child objects to it, and
 * stores pointers to those parts in the component's fields. The work happens when a builder runs,
 * not when the template is requested, so whatever a builder needs from its caller has to be
 * captured by value. Small helpers create the labels, buttons and fill images; the calibration
 * video also takes references to two clips made here or supplied by the caller.
 */
#include "rack/hud/HUDWidgetTemplates.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/VideoPlayer.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIBuilder.hpp"
#include "rack/hud/ARReasonManager.hpp"
#include "rack/hud/CalibrationBar.hpp"
#include "rack/hud/CalibrationBarItem.hpp"
#include "rack/hud/ColorSlider.hpp"
#include "rack/hud/DebugCanvasManager.hpp"
#include "rack/hud/FadeFoundBorder.hpp"
#include "rack/hud/GuidanceTextFields.hpp"
#include "rack/hud/IntroMessageManager.hpp"
#include "rack/hud/TransitionUIManager.hpp"
#include "rack/hud/VideoManager.hpp"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

namespace Halvorn::VazizuvIR {

namespace {

// Side length in pixels, shared by the default clips and the render targets, so a default frame
// maps onto its target one to one. Clips passed in by a caller are not checked against it; their
// targets stay 512 x 512.
constexpr int VideoSize = 512;

using UI = engine::UIBuilder;

engine::Text* label(std::string_view name, engine::GameObject& parent) {
    return UI::Element(name, parent)->AddComponent<engine::Text>();
}

engine::Button* button(std::string_view name, engine::GameObject& parent) {
    return UI::Element(name, parent)->AddComponent<engine::Button>();
}

// Both progress widgets rely on the Filled type: it lets the image be drawn partially, along the
// horizontal axis here. The fill amount is left untouched, so the owning component has to set it.
engine::Image* fillImage(std::string_view name, engine::GameObject& parent) {
    auto* image = UI::Element(name, parent)->AddComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    return image;
}

// Progress colours: warm at the start, the accent colour when full.
engine::Gradient progressGradient() {
    // The first list holds colour keys and the second alpha keys, each paired with a position from
    // 0 to 1. Alpha is 1 at both ends, so progress shows through colour alone and the fills stay
    // opaque.
    engine::Gradient gradient;
    gradient.SetKeys(
        {{engine::Color(0.96f, 0.42f, 0.26f), 0.0f}, {engine::Color(0.0f, 0.835f, 1.0f), 1.0f}},
        {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return gradient;
}

}  // namespace

engine::Template HUDWidgetTemplates::TransitionUI() {
    return {std::string(TransitionUIName),
            [](engine::GameObject& root) {
                // The manager sits on the root and the canvas beneath it, so hiding the canvas
                // leaves the manager's own object active and able to show it again.
                auto* manager = root.AddComponent<TransitionUIManager>();
                engine::GameObject* canvas = UI::Element(TransitionCanvasName, root);
                canvas->AddComponent<engine::Canvas>();
                engine::GameObject* panel = UI::Element(TransitionPanelName, *canvas);
                manager->transitionMsgText = label(MessageName, *panel);
                // Both panels contain a "Message" and an "Exit Button". A scene that looks these
                // up by name must search within the right panel, or it may get the other one's.
                // The buttons get no handler here.
                button(ExitButtonName, *panel);
                engine::GameObject* action = UI::Element(ActionPanelName, *canvas);
                manager->actionMsgTitle = label(TitleName, *action);
                manager->actionMsgText = label(MessageName, *action);
                button(ExitButtonName, *action);
                button(ConfirmButtonName, *action);
                // Only the action panel is switched off within the canvas. Activating the canvas
                // therefore brings up the plain transition panel by itself, and the action panel
                // needs its own activation.
                action->SetActive(false);
                canvas->SetActive(false);
                manager->transitionCanvas = canvas;
                manager->transitionPanel = panel;
                manager->actionPanel = action;
            },
            true};
}

// The component is wrapped in a Ref when the template is made, and the builder copies that Ref
// into the manager. Instances of one template thus write to the same HUD; a different HUD needs a
// new template. With the default null the manager gets an empty reference.
engine::Template HUDWidgetTemplates::GuidanceMessages(engine::Component* hud) {
    return {std::string(GuidanceMessagesName),
            [hudRef = engine::Ref<engine::Component>(hud)](engine::GameObject& root) {
                root.AddComponent<IntroMessageManager>()->hud = hudRef;
            },
            false};
}

engine::Template HUDWidgetTemplates::GuidanceLabels() {
    return {std::string(GuidanceLabelsName),
            [](engine::GameObject& root) {
                root.AddComponent<engine::Canvas>();
                // These five fields match the five labels that HUDGuidanceTexts asks for, so a
                // label added there needs a counterpart here.
                auto* fields = root.AddComponent<GuidanceTextFields>();
                fields->caliTitleText = label("Cali Title", root);
                fields->caliStateText = label("Cali State", root);
                fields->introTitleText = label("Intro Title", root);
                fields->introDescriptionText = label("Intro Description", root);
                fields->trackingStateText = label("Tracking State", root);
            },
            true};
}

engine::Template HUDWidgetTemplates::TrackingBanner() {
    return {std::string(TrackingBannerName),
            [](engine::GameObject& root) {
                auto* manager = root.AddComponent<ARReasonManager>();
                // The banner is a child instead of the root itself, so toggling m_ReasonParent
                // hides the icon and sentence without deactivating the object that carries the
                // manager.
                engine::GameObject* banner = UI::Element(ReasonBannerName, root);
                manager->m_ReasonIcon = UI::Element("Icon", *banner)->AddComponent<engine::Image>();
                manager->m_ReasonDisplayText = label("Reason Text", *banner);
                manager->m_ReasonParent = banner;
                // Icon colours are given as bytes from 0 to 255, unlike the 0 to 1 floats used for
                // the gradient and the border.
                manager->m_InitRelocalSprite = UI::Icon("InitRelocal", {66, 133, 244, 255});
                manager->m_MotionSprite = UI::Icon("Motion", {251, 188, 5, 255});
                manager->m_LightSprite = UI::Icon("Light", {255, 235, 150, 255});
                manager->m_FeaturesSprite = UI::Icon("Features", {52, 168, 83, 255});
                manager->m_UnsupportedSprite = UI::Icon("Unsupported", {234, 67, 53, 255});
                manager->m_NoneSprite = UI::Icon("None", {200, 200, 200, 255});
            },
            true};
}

engine::AssetReference<engine::VideoClip> HUDWidgetTemplates::FindFeaturesScanningClip() {
    // A new clip object is made on each call, so two calls give references with the same name but
    // separate clips.
    return engine::AssetReference<engine::VideoClip>::Of(
        "FindFeaturesScanning", std::make_shared<const engine::VideoClip>(
                                    "FindFeaturesScanning", 4.0, VideoSize, VideoSize));
}

engine::AssetReference<engine::VideoClip> HUDWidgetTemplates::CompletedCheckmarkClip() {
    return engine::AssetReference<engine::VideoClip>::Of(
        "CompletedCheckmark",
        std::make_shared<const engine::VideoClip>("CompletedCheckmark", 1.5, VideoSize, VideoSize));
}

engine::Template HUDWidgetTemplates::CalibrationVideo() {
    return CalibrationVideo(FindFeaturesScanningClip(), CompletedCheckmarkClip());
}

// The references are moved into the builder and copied from there into the manager, so one
// template can be instantiated repeatedly without using them up.
engine::Template HUDWidgetTemplates::CalibrationVideo(
    engine::AssetReference<engine::VideoClip> scanning,
    engine::AssetReference<engine::VideoClip> checkmark) {
    return {std::string(CalibrationVideoName),
            [scanning = std::move(scanning),
             checkmark = std::move(checkmark)](engine::GameObject& root) {
                auto* player = root.AddComponent<engine::VideoPlayer>();
                player->isLooping = true;
                auto* view = root.AddComponent<engine::RawImage>();
                // Until a clip has been prepared the render target holds no frame worth showing,
                // so the view starts disabled and has to be enabled later.
                view->SetEnabled(false);
                auto* manager = root.AddComponent<VideoManager>();
                manager->videoPlayer = player;
                manager->rawImage = view;
                // The targets are created inside the builder, which gives every instance its own
                // pair. Created outside and captured, they would be shared, and two videos would
                // draw over each other.
                manager->scanningVideoTexture =
                    std::make_shared<engine::RenderTexture>(VideoSize, VideoSize);
                manager->scanningVideoTexture->name = "ScanningVideo";
                manager->checkmarkVideoTexture =
                    std::make_shared<engine::RenderTexture>(VideoSize, VideoSize);
                manager->checkmarkVideoTexture->name = "CheckmarkVideo";
                // Order matters to code that picks a clip by index: 0 is the scanning loop, 1 the
                // checkmark.
                manager->videoClipRefs = {scanning, checkmark};
                // The view and the player start on the same target, so what the player renders is
                // what the view displays. Moving to the checkmark target means changing both,
                // otherwise the view keeps showing the old texture.
                view->SetTexture(manager->scanningVideoTexture);
                player->targetTexture = manager->scanningVideoTexture;
            },
            true};
}

engine::Template HUDWidgetTemplates::CalibrationBarWidget(int items) {
    return {std::string(CalibrationBarName),
            [items](engine::GameObject& root) {
                auto* bar = root.AddComponent<CalibrationBar>();
                bar->gradient = progressGradient();
                // Items are pushed in creation order, so index 0 is "Item 0" and the default of 20
                // ends with "Item 19". A count of zero or less skips the loop and leaves a bar
                // with a slider but no items.
                for (int i = 0; i < items; ++i) {
                    engine::GameObject* itemObject = UI::Element(fmt::format("Item {0}", i), root);
                    auto* item = itemObject->AddComponent<CalibrationBarItem>();
                    item->topImage = fillImage("Top", *itemObject);
                    item->bottomImage = fillImage("Bottom", *itemObject);
                    bar->calibrationBarItems.push_back(item);
                }
                // The slider is a sibling of the items: with 20 items the root has 21 children.
                // Use calibrationBarItems rather than the child count to go through the items.
                auto* slider = UI::Element("Slider", root)->AddComponent<engine::Slider>();
                // The handler is bound to the bar of this same instance, so several bars can
                // coexist without driving one another.
                slider->onValueChanged.Subscribe(bar, &CalibrationBar::SliderValue);
                bar->mySlider = slider;
            },
            true};
}

engine::Template HUDWidgetTemplates::ColorSliderWidget() {
    return {std::string(ColorSliderName),
            [](engine::GameObject& root) {
                auto* widget = root.AddComponent<ColorSlider>();
                widget->gradient = progressGradient();
                widget->topFill = fillImage("Top Fill", root);
                widget->bottomFill = fillImage("Bottom Fill", root);
                // Wired as in the calibration bar, but a single pair of fills replaces the row of
                // items.
                auto* slider = UI::Element("Slider", root)->AddComponent<engine::Slider>();
                slider->onValueChanged.Subscribe(widget, &ColorSlider::SliderValue);
                widget->mySlider = slider;
            },
            true};
}

engine::Template HUDWidgetTemplates::FoundBorder() {
    return {std::string(FoundBorderName),
            [](engine::GameObject& root) {
                auto* fade = root.AddComponent<FadeFoundBorder>();
                auto* border =
                    UI::Element("Image Detected Border", root)->AddComponent<engine::Image>();
                // The accent colour that ends the progress gradient, with alpha 0: the border is
                // present but invisible, and a flash only has to change the alpha.
                border->color = engine::Color(0.0f, 0.835f, 1.0f, 0.0f);
                fade->imageDetectedBorder = border;
                // The curve runs from 0 at time 0 to 1 at time 1, easing at both ends.
                fade->animationCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
            },
            true};
}

engine::Template HUDWidgetTemplates::DebugCanvas() {
    return {std::string(DebugCanvasName),
            [](engine::GameObject& root) {
                root.AddComponent<engine::Canvas>();
                auto* animator = root.AddComponent<engine::Animator>();
                // The panel starts folded (debugFold is true).
                animator->AddState("Folded", 0.25f);
                animator->AddState("Unfolded", 0.25f);
                // The two transitions cover both values of "fold", so setting the bool is enough
                // to choose the state. The state names must match those added above.
                animator->AddBoolTransition("fold", true, "Folded");
                animator->AddBoolTransition("fold", false, "Unfolded");
                animator->SetBool("fold", true);
                auto* manager = root.AddComponent<DebugCanvasManager>();
                manager->debugListAnimator = animator;
                // Result lines go under this content object, which keeps them apart from the fold
                // button on the root.
                manager->distContentTrans = &UI::Element(DebugContentName, root)->transform();
                // A template nested in the widget: no line exists at first, and its builder runs
                // once per line instantiated. The text sits on the line's root and the picture on
                // a child, so code filling a line must look for them in different places.
                manager->distTestResultTemplate = {
                    "Dist Test Result",
                    [](engine::GameObject& line) {
                        UI::Element("Picture", line)->AddComponent<engine::Image>();
                        line.AddComponent<engine::Text>();
                    },
                    true};
                button(FoldButtonName, root)
                    ->onClick.Subscribe(manager, &DebugCanvasManager::toogleDebugFold);
            },
            true};
}

}  // namespace Halvorn::VazizuvIR
