/*
 * Builds the modal layer, the ripple banner and the list rows in code instead of loading them from
 * a scene. BuildInspectFlow creates the objects, connects the managers to each other and hands the
 * controls out through the UI components and the returned flow. The row functions return templates
 * that carry a builder, so a row's objects come into being only when that builder runs. Small
 * helpers create labels, buttons and panels, and button clicks reach their component through a
 * checked reference.
 */
#include "rack/hud/ModalTemplates.hpp"

#include "engine/core/Color.hpp"
#include "engine/core/Color32.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIBuilder.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "rack/hud/FilterClientUIManager.hpp"
#include "rack/hud/FilterDeviceTitleUIManager.hpp"
#include "rack/hud/InspectModelManager.hpp"
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"
#include "rack/hud/LocalUIFlowManager.hpp"
#include "rack/hud/RippleEffectUIController.hpp"
#include "rack/hud/SpatialRecordUIManager.hpp"

#include <memory>
#include <string>

namespace Halvorn::VazizuvIR {

namespace {

using engine::Vector2;

// Slightly see-through, so a trace of the canvas stays visible behind a modal.
constexpr engine::Color ModalBase(0.07f, 0.08f, 0.1f, 0.94f);
constexpr engine::Color Danger(0.93f, 0.26f, 0.26f, 1.0f);

using UI = engine::UIBuilder;

// A label over its parent's rectangle (between two heights of it, 0 bottom and 1 top).
engine::Text* label(std::string_view name, engine::Transform& parent, int fontSize,
                    std::string text = {}, float bottom = 0.0f, float top = 1.0f) {
    engine::Text* t = UI::Label(name, parent, fontSize, std::move(text));
    // The label takes its parent's full width and the given share of its height: 0.7 to 0.95 in a
    // parent 360 high gives a strip of 90.
    UI::Stretch(t->gameObject(), Vector2(0.0f, bottom), Vector2(1.0f, top));
    return t;
}

// The caption is returned with the button because some callers go on to change it: the delete
// entry recolours it, and the confirm button's caption is given to the manager to rewrite.
struct Labelled {
    engine::Button* button;
    engine::Text* caption;
};

Labelled button(std::string_view name, engine::Transform& parent, std::string caption,
                Vector2 anchor, Vector2 position, Vector2 size) {
    engine::GameObject* object = UI::Element(name, parent);
    // The position is an offset from the anchor, which runs from (0, 0) at the bottom left to (1,
    // 1) at the top right. Buttons anchored to the top right therefore use negative offsets to
    // stay inside their parent.
    UI::Place(*object, anchor, position, size);
    object->AddComponent<engine::Image>();
    auto* b = object->AddComponent<engine::Button>();
    return {b, label("Label", object->transform(), 18, std::move(caption))};
}

engine::Image* panel(engine::GameObject& object, engine::Color colour) {
    auto* image = object.AddComponent<engine::Image>();
    image->color = colour;
    return image;
}

// Makes a plain square of one colour. The texture is filled and applied before the sprite is
// created from it, and each call makes a texture of its own.
std::shared_ptr<engine::Sprite> bullet(engine::Color32 colour) {
    auto texture = std::make_shared<engine::Texture2D>(16, 16);
    texture->Fill(colour);
    texture->Apply();
    return engine::Sprite::Create(texture);
}

// Handlers of the template's buttons reach their component through a Ref, so a click after the
// component went does nothing.
template <typename T, typename F>
void onClick(engine::Button* b, T* target, F action) {
    // The action gets the component as an argument when the click happens. Handlers should use
    // that argument and not capture a raw pointer, which would bypass the check of the reference.
    b->onClick.Subscribe([ref = engine::Ref<T>(target), action] {
        if (T* t = ref.get()) action(*t);
    });
}

// Creates the settings modal with its options panel and confirmation dialog, and stores in the
// manager the objects it later shows, hides or rewrites. These fields have to be filled here,
// because the manager skips the ones that are empty.
void buildSettings(engine::Transform& modals, InspectModelManager& manager,
                   DynamicalInspectUIComps& comps, float scale) {
    engine::GameObject* settings = UI::Element(ModalTemplates::SettingsModalName, modals);
    UI::Stretch(*settings);
    panel(*settings, ModalBase);
    label("Settings Title", settings->transform(), static_cast<int>(24 * scale), "Settings");

    Labelled optionsButton =
        button(ModalTemplates::OptionsButtonName, settings->transform(), "...", Vector2(1.0f, 1.0f),
               Vector2(-60.0f, -60.0f) * scale, Vector2(64.0f, 64.0f) * scale);
    onClick(optionsButton.button, &manager, [](InspectModelManager& m) {
        // Flips the panel's own active flag; a missing panel counts as hidden. Going through
        // toggleOptions matters, as hiding the panel that way hides the ripple banner too.
        m.toggleOptions(!(m.options && m.options->activeSelf()));
    });

    engine::GameObject* options = UI::Element(ModalTemplates::OptionsName, settings->transform());
    UI::Place(*options, Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), Vector2(420.0f, 180.0f) * scale);
    manager.options = options;
    // Both entries only queue their action and open the dialog. Their centres lie 90 apart and
    // each is 72 high, which leaves a gap of 18 before scaling.
    Labelled exitEntry =
        button(ModalTemplates::ExitAREntryName, options->transform(), "Exit AR Mode",
               Vector2(0.5f, 0.5f), Vector2(0.0f, 45.0f) * scale, Vector2(400.0f, 72.0f) * scale);
    onClick(exitEntry.button, &manager, [](InspectModelManager& m) { m.pendingExitAR(); });
    Labelled deleteEntry =
        button(ModalTemplates::DeleteARRackEntryName, options->transform(), "Delete AR Rack",
               Vector2(0.5f, 0.5f), Vector2(0.0f, -45.0f) * scale, Vector2(400.0f, 72.0f) * scale);
    deleteEntry.caption->color = Danger;
    onClick(deleteEntry.button, &manager, [](InspectModelManager& m) { m.pendingDeleteARRack(); });

    // No handler is attached here: the button is handed out through the components so that the
    // owner of the canvas can decide what closing does.
    comps.settingsCloseBtn =
        button(ModalTemplates::SettingsCloseName, settings->transform(), "Close",
               Vector2(0.0f, 1.0f), Vector2(60.0f, -60.0f) * scale, Vector2(96.0f, 64.0f) * scale)
            .button;

    // The confirmation dialog sits on top of the settings modal.
    engine::GameObject* dialog =
        UI::Element(ModalTemplates::ConfirmationName, settings->transform());
    UI::Place(*dialog, Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), Vector2(560.0f, 360.0f) * scale);
    panel(*dialog, ModalBase);
    manager.confirmationModel = dialog;
    // The texts given here are only initial values; openConfirmation overwrites title, description
    // and button caption each time a setting asks for confirmation.
    manager.settingConfirmTitle =
        label("Title", dialog->transform(), static_cast<int>(24 * scale), "Title", 0.7f, 0.95f);
    manager.settingConfirmDescription =
        label("Description", dialog->transform(), static_cast<int>(16 * scale), "Description",
              0.35f, 0.7f);
    // Confirm and Cancel sit 240 apart and are 220 wide, leaving 20 between them. Both call
    // executePendingSetting, and only the flag decides whether the waiting action runs.
    Labelled confirm =
        button(ModalTemplates::ConfirmName, dialog->transform(), "Confirm", Vector2(0.5f, 0.0f),
               Vector2(120.0f, 60.0f) * scale, Vector2(220.0f, 72.0f) * scale);
    manager.confirmButtonText = confirm.caption;
    onClick(confirm.button, &manager,
            [](InspectModelManager& m) { m.executePendingSetting(true); });
    Labelled cancel =
        button(ModalTemplates::CancelName, dialog->transform(), "Cancel", Vector2(0.5f, 0.0f),
               Vector2(-120.0f, 60.0f) * scale, Vector2(220.0f, 72.0f) * scale);
    onClick(cancel.button, &manager,
            [](InspectModelManager& m) { m.executePendingSetting(false); });
    // Hidden until openConfirmation shows it, so opening the settings does not bring up a dialog
    // with no action behind it.
    dialog->SetActive(false);
}

// Creates the search modal: the input field and close button at the top, the scrolling results
// below. The input, the close button and the list go out through the components, while the panel
// and its scroll view go to the manager.
void buildFilter(engine::Transform& modals, InspectModelManager& manager,
                 DynamicalInspectUIComps& comps, float scale) {
    engine::GameObject* filter = UI::Element(ModalTemplates::FilterModalName, modals);
    UI::Stretch(*filter);
    panel(*filter, ModalBase);

    engine::GameObject* field = UI::Element(ModalTemplates::SearchFieldName, filter->transform());
    UI::Place(*field, Vector2(0.5f, 1.0f), Vector2(-40.0f, -80.0f) * scale,
              Vector2(480.0f, 64.0f) * scale);
    panel(*field, engine::Color(1.0f, 1.0f, 1.0f, 0.12f));
    auto* input = field->AddComponent<engine::InputField>();
    input->textComponent = label("Text", field->transform(), static_cast<int>(18 * scale));
    engine::Text* hint =
        label("Placeholder", field->transform(), static_cast<int>(18 * scale), "Search");
    hint->color = engine::Color(1.0f, 1.0f, 1.0f, 0.45f);
    hint->fontStyle = engine::FontStyle::Italic;
    // The hint covers the whole field, so it must not take the taps meant for the input below it.
    hint->raycastTarget = false;
    input->placeholder = hint;
    input->caretColor = engine::Color::white();
    input->caretWidth = 2;
    comps.searchFilterInput = input;
    comps.searchCloseBtn =
        button(ModalTemplates::SearchCloseName, filter->transform(), "Close", Vector2(1.0f, 1.0f),
               Vector2(-60.0f, -80.0f) * scale, Vector2(96.0f, 64.0f) * scale)
            .button;

    engine::GameObject* results =
        UI::Element(ModalTemplates::SearchResultPanelName, filter->transform());
    // The results fill the lower 85 percent of the modal and leave the rest to the search field
    // and the close button.
    UI::Stretch(*results, Vector2(0.0f, 0.0f), Vector2(1.0f, 0.85f));
    auto* scroll = results->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    engine::GameObject* list = UI::Element(ModalTemplates::SearchResultsName, results->transform());
    engine::RectTransform& listRect = UI::RectOf(*list);
    // Anchors and pivot lie on the top edge, so the list keeps its parent's width and grows
    // downwards. It starts with zero height because it has no rows yet.
    listRect.SetAnchorMin(Vector2(0.0f, 1.0f));
    listRect.SetAnchorMax(Vector2(1.0f, 1.0f));
    listRect.SetPivot(Vector2(0.5f, 1.0f));
    listRect.SetSizeDelta(Vector2(0.0f, 0.0f));
    // The rows stack down the list, which grows with them so that a drag scrolls it.
    list->AddComponent<engine::VerticalLayoutGroup>()->spacing = 8.0f * scale;
    scroll->content = &listRect;
    // toggleFilterResultPanel switches this whole panel, so the rows disappear together with their
    // scroll view.
    manager.searchResultPanel = results;
    manager.searchScrollRect = scroll;
    comps.searchResultTrans = &list->transform();
}

// Builds the banner as a direct child of the canvas, beside the modal layer, so switching that
// layer off does not hide it. The controller sits on the stretched root, and the visible strip is
// a separate child stored as its container.
RippleEffectUIController* buildRippleBanner(engine::GameObject& canvasRoot, float scale) {
    engine::GameObject* root =
        UI::Element(ModalTemplates::RippleBannerName, canvasRoot.transform());
    UI::Stretch(*root);
    auto* controller = root->AddComponent<RippleEffectUIController>();
    engine::GameObject* banner =
        UI::Element(ModalTemplates::RippleContainerName, root->transform());
    UI::Place(*banner, Vector2(0.5f, 1.0f), Vector2(0.0f, -120.0f) * scale,
              Vector2(420.0f, 64.0f) * scale);
    panel(*banner, ModalBase);
    controller->container = banner;
    controller->deviceText =
        label("Device Text", banner->transform(), static_cast<int>(18 * scale));
    controller->closeButton =
        button(ModalTemplates::RippleCloseName, banner->transform(), "x", Vector2(1.0f, 0.5f),
               Vector2(-32.0f, 0.0f) * scale, Vector2(48.0f, 48.0f) * scale)
            .button;
    return controller;
}

// Wraps a row builder in a template that first sets the common row shape. The builder is a plain
// function pointer, so only lambdas without captures fit; whatever a row needs from outside has to
// travel in the fallbacks.
engine::Template row(std::string name, float height,
                     void (*build)(engine::GameObject&, const FallbackClientImages&),
                     FallbackClientImages fallbacks = {}) {
    return {std::move(name),
            [height, build, fallbacks](engine::GameObject& root) {
                engine::RectTransform& rect = UI::RectOf(root);
                rect.SetAnchorMin(Vector2(0.0f, 1.0f));
                rect.SetAnchorMax(Vector2(1.0f, 1.0f));
                rect.SetPivot(Vector2(0.5f, 1.0f));
                // The anchors span the full width at a single height, so a width of 0 here means
                // as wide as the list, while the height is taken as it stands.
                rect.SetSizeDelta(Vector2(0.0f, height));
                build(root, fallbacks);
            },
            true};
}

}  // namespace

// Assembles the modal side of one canvas and connects it. The layout manager may be null; the flow
// then still works, but switching views no longer refreshes the status bar and scan window centre.
ModalTemplates::InspectFlow ModalTemplates::BuildInspectFlow(engine::GameObject& canvasRoot,
                                                             engine::GameObject& plainView,
                                                             Inspect_LayoutAdjustManager* layout,
                                                             DynamicalInspectUIComps& comps,
                                                             bool tablet) {
    // Enlarges sizes, offsets and most fonts for tablets: a title of 24 becomes 36. Button
    // captions keep their fixed 18, and the row templates below take no scale at all.
    const float scale = tablet ? 1.5f : 1.0f;
    InspectFlow flow;

    engine::GameObject* modals = UI::Element(ModalsName, canvasRoot.transform());
    UI::Stretch(*modals);
    // The manager has to sit on the layer itself, because setActiveModal treats every direct child
    // of its own object as a modal. Anything else added under this object would be switched off
    // whenever a modal opens.
    auto* manager = modals->AddComponent<InspectModelManager>();
    buildSettings(modals->transform(), *manager, comps, scale);
    buildFilter(modals->transform(), *manager, comps, scale);

    // Placed on the canvas root and not on the modal layer, which it switches on and off itself.
    auto* flowManager = canvasRoot.AddComponent<LocalUIFlowManager>();
    flowManager->inspectLayoutAdjustManager = layout;
    flowManager->inspectUIContainer = &plainView;
    flowManager->modalsContainer = modals;
    manager->layoutAdjustManager = layout;
    manager->localUIFlowManager = flowManager;
    // The link runs both ways: the layout manager forwards flow states to the switch, and the
    // switch asks the layout manager for a refresh after each change.
    if (layout) layout->localUIFlowManager = flowManager;
    // Switched off once everything is built, so the canvas starts without a modal; setActiveModal
    // turns the layer on again when a name matches.
    modals->SetActive(false);

    RippleEffectUIController* ripple = buildRippleBanner(canvasRoot, scale);

    // The same objects go into both the components and the returned flow, so either route leads to
    // one manager and one banner.
    comps.inspectModelManager = manager;
    comps.rippleEffectUIController = ripple;
    flow.localUIFlowManager = flowManager;
    flow.inspectModelManager = manager;
    flow.rippleEffectUIController = ripple;
    return flow;
}

engine::Template ModalTemplates::DeviceTitleRow() {
    return row(
        "Device Title Row", 56.0f, [](engine::GameObject& root, const FallbackClientImages&) {
            auto* manager = root.AddComponent<FilterDeviceTitleUIManager>();
            manager->deviceTitle = label("Device Title", root.transform(), 20);
            manager->deviceTitle->alignment = engine::TextAnchor::MiddleLeft;
            // Moves only the left edge of the stretched label, which indents the title by 24 and
            // keeps its right edge in place.
            UI::RectOf(manager->deviceTitle->gameObject()).SetOffsetMin(Vector2(24.0f, 0.0f));
        });
}

// Describes a row with a picture and a title that can be tapped as a whole. The fallback images
// are kept in the template and copied into the manager of each row it builds.
engine::Template ModalTemplates::ClientResultRow(FallbackClientImages fallbacks) {
    return row(
        "Client Result Row", 72.0f,
        [](engine::GameObject& root, const FallbackClientImages& images) {
            panel(root, engine::Color(1.0f, 1.0f, 1.0f, 0.06f));
            auto* manager = root.AddComponent<FilterClientUIManager>();
            manager->fallbackClientImages = images;
            engine::GameObject* picture = UI::Element("Picture", root.transform());
            UI::Place(*picture, Vector2(0.0f, 0.5f), Vector2(44.0f, 0.0f), Vector2(56.0f, 56.0f));
            manager->image = picture->AddComponent<engine::Image>();
            // Pictures of other proportions are fitted into the 56 by 56 square without being
            // distorted.
            manager->image->preserveAspect = true;
            manager->title = label("Title", root.transform(), 18);
            manager->title->alignment = engine::TextAnchor::MiddleLeft;
            // Starts the title 90 from the left edge, leaving room for the picture.
            UI::RectOf(manager->title->gameObject()).SetOffsetMin(Vector2(90.0f, 0.0f));
            // The button is on the row's root, so a tap anywhere on the row asks the manager for
            // the location.
            auto* tap = root.AddComponent<engine::Button>();
            onClick(tap, manager, [](FilterClientUIManager& m) { m.requestLocation(); });
        },
        std::move(fallbacks));
}

// Describes the entry of a scanned device: a status mark, a picture and two text lines. Unlike the
// client result row it has no button, so it only displays.
engine::Template ModalTemplates::ScannedDeviceEntry(FallbackClientImages fallbacks) {
    return row(
        "Spatial Record Entry", 80.0f,
        [](engine::GameObject& root, const FallbackClientImages& images) {
            auto* manager = root.AddComponent<SpatialRecordUIManager>();
            manager->fallbackClientImages = images;
            // Both marks are prepared in advance, green for success and red for error, so the
            // manager can swap sprites when the state changes.
            manager->bulletSuccess = bullet(engine::Color32{46, 204, 113, 255});
            manager->bulletError = bullet(engine::Color32{237, 66, 66, 255});
            engine::GameObject* check = UI::Element("Check Mark", root.transform());
            UI::Place(*check, Vector2(0.0f, 0.5f), Vector2(24.0f, 0.0f), Vector2(24.0f, 24.0f));
            manager->checkMarkImg = check->AddComponent<engine::Image>();
            engine::GameObject* picture = UI::Element("Device Image", root.transform());
            UI::Place(*picture, Vector2(0.0f, 0.5f), Vector2(84.0f, 0.0f), Vector2(64.0f, 64.0f));
            manager->deviceImg = picture->AddComponent<engine::Image>();
            manager->deviceImg->preserveAspect = true;
            // The two labels share the row's height of 80 equally: the model takes the upper 40,
            // the MAC address the lower 40 in a smaller font.
            manager->deviceModel = label("Device Model", root.transform(), 18, {}, 0.5f, 1.0f);
            manager->deviceMacAddr = label("Device MAC", root.transform(), 14, {}, 0.0f, 0.5f);
        },
        std::move(fallbacks));
}

}  // namespace Halvorn::VazizuvIR
