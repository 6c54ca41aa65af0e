/*
 * Builds the HUD's canvases in code and wraps each builder in a template, so that a screen is made
 * when its template is instantiated. A builder first makes the root a canvas, then adds the layout
 * manager and creates the widgets, writing their pointers into the manager's uiComps, from which
 * the HUD takes them. The phone screens and the tablet set-up also make a portrait and a landscape
 * frame with matching slots and put their content into the portrait ones. The public functions at
 * the end choose the phone or tablet builder and bundle the canvases with their row templates.
 */
#include "rack/hud/HUDScreenTemplates.hpp"

#include "engine/core/Color.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Vector4.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIBuilder.hpp"
#include "rack/hud/Cali_LayoutAdjustManager.hpp"
#include "rack/hud/Cali_LayoutAdjustManager_iPad.hpp"
#include "rack/hud/CalibrationBar.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"
#include "rack/hud/ModalTemplates.hpp"
#include "rack/hud/Setup_LayoutAdjustManager.hpp"
#include "rack/hud/Setup_LayoutAdjustManager_iPad.hpp"
#include "rack/hud/TintBox.hpp"
#include "rack/hud/VideoManager.hpp"
#include "rack/overlay/DeviceButton.hpp"

#include <cmath>
#include <memory>
#include <string>

namespace Halvorn::VazizuvIR {

namespace {

using engine::Vector2;

// The accent colour of the HUD, and the record panel's base in a tablet's landscape layout.
constexpr engine::Color Accent(0.0f, 0.835f, 1.0f, 1.0f);
constexpr engine::Color RecordPanelBase(0.11f, 0.13f, 0.16f, 0.92f);
// White with zero alpha: the tablet's record panel base is created with it and so starts out
// invisible.
constexpr engine::Color DefaultTint(1.0f, 1.0f, 1.0f, 0.0f);
// Status bar height as the canvases come (the layout managers grow it on phones without a notch).
constexpr float InitialStatusBarHeight = 44.0f;

using UI = engine::UIBuilder;

// The caption is a text component below the button, so its colour is set through a child lookup,
// which is skipped when no text is found.
engine::Button* button(std::string_view name, engine::Transform& parent, std::string caption) {
    engine::Button* b = UI::TextButton(name, parent, std::move(caption), 16);
    // Dark captions on the white faces.
    if (auto* text = b->gameObject().GetComponentInChildren<engine::Text>())
        text->color = engine::Color(0.196f, 0.196f, 0.196f, 1.0f);
    return b;
}

// A band across the parent between two heights (0 bottom, 1 top), inset at the sides.
engine::RectTransform& band(engine::GameObject& object, float bottom, float top,
                            float inset = 40.0f) {
    // The rect is stretched between anchors, so its size delta is relative to them: an inset of 40
    // gives a delta of -80, and a 1000 pixel wide parent leaves a band of 920.
    engine::RectTransform& rect = UI::Stretch(object, Vector2(0.0f, bottom), Vector2(1.0f, top));
    rect.SetSizeDelta(Vector2(-2.0f * inset, 0.0f));
    return rect;
}

// The cancel or back button in the upper-left corner of its slot.
void cornerButton(engine::Button& button) {
    // Anchored to the corner point, so the button keeps its size and its distance from the corner
    // whatever the size of the slot.
    UI::Place(button.gameObject(), Vector2(0.0f, 1.0f), Vector2(140.0f, -40.0f),
              Vector2(220.0f, 90.0f));
}

// A change-device button: its button, image and caption switch together.
DeviceButton* deviceButton(std::string_view name, engine::Transform& parent, std::string caption) {
    engine::Button* b = button(name, parent, std::move(caption));
    auto* device = b->gameObject().AddComponent<DeviceButton>();
    device->interactionButton = b;
    // Collected after button() has made the caption, so that the list holds the text as well as
    // the face. Graphics added below the button later would not be in it.
    device->graphicComponents = b->gameObject().GetComponentsInChildren<engine::Graphic>(true);
    return device;
}

engine::Image* image(std::string_view name, engine::Transform& parent,
                     engine::Color colour = engine::Color::white()) {
    auto* i = UI::Element(name, parent)->AddComponent<engine::Image>();
    i->color = colour;
    return i;
}

// An accent-coloured image filled around its centre. It starts at amount 0, so that progress
// begins empty and grows as the amount is raised towards 1.
engine::Image* radialFill(std::string_view name, engine::Transform& parent) {
    engine::Image* i = image(name, parent, Accent);
    i->type = engine::Image::Type::Filled;
    i->fillMethod = engine::Image::FillMethod::Radial360;
    i->SetFillAmount(0.0f);
    return i;
}

// The screens are laid out in screen pixels and their font sizes are in points.
constexpr float PixelsPerPoint = 2.5f;

// Call this before anything that looks up the root's Canvas, as scanWindow and buildInspection do
// for the scan window position. With the scale of 2.5, a 16 point label comes out 40 pixels high.
engine::GameObject* canvasRoot(engine::GameObject& root) {
    root.AddComponent<engine::Canvas>()->fontSizeScale = PixelsPerPoint;
    return &root;
}

// A white frame three pixels wide around a clear centre, drawn sliced so that it keeps its
// width at any size.
std::shared_ptr<engine::Sprite> frameSprite() {
    // Made on the first call and then shared by the framed images, so changing this sprite or its
    // texture changes each of them.
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = std::make_shared<engine::Texture2D>(16, 16);
        // The clear texels are white too, so that filtering between the frame and its centre
        // blends only the alpha and leaves no dark fringe.
        texture->Fill(engine::Color32{255, 255, 255, 0});
        // Columns and rows 0 to 2 and 13 to 15 are opaque, which makes three pixels on each side
        // of the 16.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (x < 3 || y < 3 || x > 12 || y > 12)
                    texture->SetPixel32(x, y, engine::Color32{255, 255, 255, 255});
        texture->name = "Frame";
        std::shared_ptr<engine::Sprite> s = engine::Sprite::Create(texture);
        s->name = "Frame";
        // The border of 4 covers the three opaque pixels and one clear one, so the 8 by 8 middle
        // that gets stretched is entirely clear. A border below 3 would stretch part of the frame
        // itself.
        s->SetBorder(engine::Vector4(4.0f, 4.0f, 4.0f, 4.0f));
        return s;
    }();
    return sprite;
}

// A white disc with a soft edge.
std::shared_ptr<engine::Sprite> discSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        constexpr int side = 64;
        auto texture = std::make_shared<engine::Texture2D>(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Measured from the texel's centre to the middle of the disc at 32, so column 0
                // gives -31.5 and column 63 gives 31.5, and the disc comes out symmetric.
                const float dx = static_cast<float>(x) + 0.5f - side / 2.0f;
                const float dy = static_cast<float>(y) + 0.5f - side / 2.0f;
                const float edge = side / 2.0f - std::sqrt(dx * dx + dy * dy);
                // The distance left to the rim is the alpha, clamped to 0..1, so the rim softens
                // over one texel. An edge of 0.5 becomes 128 after rounding, while the corners,
                // which lie outside the radius of 32, get 0.
                const float a = edge >= 1.0f ? 1.0f : (edge <= 0.0f ? 0.0f : edge);
                texture->SetPixel32(
                    x, y, engine::Color32{255, 255, 255, static_cast<uint8_t>(a * 255.0f + 0.5f)});
            }
        texture->name = "Disc";
        std::shared_ptr<engine::Sprite> s = engine::Sprite::Create(texture);
        s->name = "Disc";
        return s;
    }();
    return sprite;
}

// Turns an image into an outline only. The centre is not drawn and the image is no raycast target,
// so the outline does not catch taps meant for what lies beneath it.
engine::Image* frame(engine::Image* image) {
    image->sprite = frameSprite();
    image->type = engine::Image::Type::Sliced;
    image->fillCenter = false;
    image->raycastTarget = false;
    return image;
}

// Spans the top edge of the root. The pivot is at the top, so a larger height in the size delta
// extends the bar downwards while its upper edge stays on the screen's edge. The returned rect is
// what a layout manager resizes.
engine::RectTransform* statusBar(engine::GameObject& root) {
    engine::GameObject* bar = UI::Element(HUDScreenTemplates::StatusBarName, root.transform());
    bar->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    engine::RectTransform& rect = UI::RectOf(*bar);
    rect.SetAnchorMin(Vector2(0.0f, 1.0f));
    rect.SetAnchorMax(Vector2(1.0f, 1.0f));
    rect.SetPivot(Vector2(0.5f, 1.0f));
    rect.SetAnchoredPosition(Vector2(0.0f, 0.0f));
    rect.SetSizeDelta(Vector2(0.0f, InitialStatusBarHeight));
    return &rect;
}

// The portrait and landscape frames with their slots, paired by index: the portrait frame stacks
// its slots, the landscape frame lines them up left to right.
struct Frames {
    // The two lists have equal length, and entry i of each is the same slot in the other
    // orientation. The pointers refer to objects owned by the canvas hierarchy, not by this
    // struct.
    LayoutFrames frames;
    std::vector<engine::Transform*> portrait;
    std::vector<engine::Transform*> landscape;
    engine::Transform* landscapeGrid = nullptr;
};

// Creates both frames under the parent with one slot per name in each. The order of the names
// fixes the indices by which the builders and the layout managers address the slots.
Frames frames(engine::Transform& parent, const std::vector<std::string_view>& slotNames) {
    Frames out;
    engine::GameObject* portrait = UI::Element(HUDScreenTemplates::PortraitFrameName, parent);
    UI::Stretch(*portrait);
    engine::GameObject* landscape = UI::Element(HUDScreenTemplates::LandscapeFrameName, parent);
    UI::Stretch(*landscape);
    engine::GameObject* grid = UI::Element("Landscape Grids", landscape->transform());
    UI::Stretch(*grid);
    const float n = static_cast<float>(slotNames.size());
    for (size_t i = 0; i < slotNames.size(); ++i) {
        const float k = static_cast<float>(i);
        engine::GameObject* p = UI::Element(slotNames[i], portrait->transform());
        // Slots fill the portrait frame from the top in equal shares: of three, slot 0 takes the
        // height from 2/3 to 1 and slot 2 takes 0 to 1/3.
        UI::Stretch(*p, Vector2(0.0f, 1.0f - (k + 1.0f) / n), Vector2(1.0f, 1.0f - k / n));
        out.portrait.push_back(&p->transform());
        engine::GameObject* l = UI::Element(slotNames[i], grid->transform());
        // Landscape slots have a fixed size and are centred in equal columns: of three, the
        // centres lie at 1/6, 1/2 and 5/6 of the width.
        UI::Place(*l, Vector2((k + 0.5f) / n, 0.5f), Vector2(0.0f, 0.0f), Vector2(300.0f, 600.0f));
        out.landscape.push_back(&l->transform());
    }
    // The builders put their content into the portrait slots, so the landscape frame starts hidden
    // and its slots empty.
    landscape->SetActive(false);
    out.frames = {portrait, landscape};
    out.landscapeGrid = &grid->transform();
    return out;
}

// Instantiates the clip under the given parent and keeps its VideoManager. The lookup is on the
// clip's own object, so the widget template has to carry the component on its root.
void video(engine::Transform& parent, DynamicalCaliUIComps& comps) {
    engine::GameObject* clip = engine::Instantiate(HUDWidgetTemplates::CalibrationVideo(), &parent);
    UI::Place(*clip, Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), Vector2(320.0f, 320.0f));
    comps.videoManager = clip->GetComponent<VideoManager>();
}

// ---- Calibration ----

void buildPhoneCalibration(engine::GameObject& root) {
    canvasRoot(root);
    auto* manager = root.AddComponent<Cali_LayoutAdjustManager>();
    manager->appCanvasTrans = &UI::RectOf(root);
    manager->statusBarTrans = statusBar(root);
    engine::GameObject* content = UI::Element("App Content", root.transform());
    engine::RectTransform& contentRect = UI::Stretch(*content);
    // The content is lower than the canvas by the status bar and a gap, 44 + 72 = 116, and is
    // shifted down by half of that, 58. About a centred pivot this keeps the lower edge in place
    // and leaves the whole gap at the top. The two lines have to change together.
    contentRect.SetSizeDelta(Vector2(0.0f, -InitialStatusBarHeight - 72.0f));
    contentRect.SetAnchoredPosition(Vector2(0.0f, -InitialStatusBarHeight / 2.0f - 36.0f));
    manager->appContentTrans = &contentRect;

    // The slots are used below as portrait[0], [1] and [2], so a change in this order moves the
    // content with it.
    Frames f = frames(content->transform(), {"Left", "Center", "Right"});
    manager->layoutFrames = f.frames;
    manager->layoutRootsPortrait = f.portrait;
    manager->layoutRootsLandscape = f.landscape;
    manager->landscapeLayoutGrids = f.landscapeGrid;

    // A reference into the manager: what is assigned through it is already in place when the
    // manager hands the components over, with no copying back.
    DynamicalCaliUIComps& comps = manager->uiComps;
    // First slot: title, description and the back button.
    engine::Transform& top = *f.portrait[0];
    comps.caliTitle = UI::Label("Cali Title", top, 28);
    band(comps.caliTitle->gameObject(), 0.5f, 0.8f);
    comps.caliDescription = UI::Label("Cali Description", top, 16);
    band(comps.caliDescription->gameObject(), 0.1f, 0.5f);
    manager->descriptionRect = comps.caliDescription->rectTransform();
    comps.cancelButton = button(HUDScreenTemplates::CancelButtonName, top, "Back");
    cornerButton(*comps.cancelButton);
    // The cast gives null if the button's transform is not a RectTransform.
    manager->exitButton = dynamic_cast<engine::RectTransform*>(&comps.cancelButton->transform());

    // Second slot: the calibration window with its outline, circles and video.
    engine::Transform& middle = *f.portrait[1];
    // The window and the state line sit inside holders, which are what moves between slots.
    engine::GameObject* windowHolder = UI::Element("Cali Window Holder", middle);
    UI::Stretch(*windowHolder);
    engine::GameObject* window =
        UI::Element(HUDScreenTemplates::ScanWindowName, windowHolder->transform());
    // The manager gets the window, not its holder; the outlines, circles, video and sign below are
    // children of the window and follow it.
    manager->caliWindowRectTrans = &UI::Stretch(*window);
    comps.windowOutlineDashed =
        image("Outline Dashed", window->transform(), engine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    UI::Stretch(frame(comps.windowOutlineDashed)->gameObject());
    comps.windowOutlineFilled = radialFill("Outline Filled", window->transform());
    UI::Stretch(frame(comps.windowOutlineFilled)->gameObject());
    for (int i = 0; i < 3; ++i) {
        // Three progress circles in a row along the window's lower edge.
        const Vector2 at(-150.0f + 150.0f * static_cast<float>(i), 110.0f);
        // The dashed and the filled circle of a step get the same place and size and the same
        // index in their lists, so that filled[i] covers dashed[i]. The centres at -150, 0 and 150
        // leave gaps of 50 between circles 100 wide.
        engine::Image* dashed = image("Circle Dashed " + std::to_string(i), window->transform(),
                                      engine::Color(1.0f, 1.0f, 1.0f, 0.35f));
        dashed->sprite = discSprite();
        UI::Place(dashed->gameObject(), Vector2(0.5f, 0.0f), at, Vector2(100.0f, 100.0f));
        comps.caliCirclesDashed.push_back(dashed);
        engine::Image* filled =
            radialFill("Circle Filled " + std::to_string(i), window->transform());
        filled->sprite = discSprite();
        UI::Place(filled->gameObject(), Vector2(0.5f, 0.0f), at, Vector2(100.0f, 100.0f));
        comps.caliCirclesFilled.push_back(filled);
    }
    video(window->transform(), comps);
    comps.calibrationCompletedSign = image("Completed Sign", window->transform(), Accent);
    comps.calibrationCompletedSign->sprite = discSprite();
    UI::Place(comps.calibrationCompletedSign->gameObject(), Vector2(0.5f, 0.5f),
              Vector2(0.0f, 0.0f), Vector2(200.0f, 200.0f));

    // Third slot: the state line.
    engine::Transform& bottom = *f.portrait[2];
    engine::GameObject* stateHolder = UI::Element("Cali State Holder", bottom);
    UI::Stretch(*stateHolder);
    engine::GameObject* state = UI::Element("Cali State", stateHolder->transform());
    // Both anchors lie at height 0, so the rect spans the width of the holder's lower edge and has
    // no height from its anchors. The text is placed 120 above that line.
    manager->caliStateRectTrans = &UI::Stretch(*state, Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f));
    comps.caliState = UI::Label("Cali State Text", state->transform(), 16);
    UI::Place(comps.caliState->gameObject(), Vector2(0.5f, 0.0f), Vector2(0.0f, 120.0f),
              Vector2(1000.0f, 160.0f));
}

// The tablet uses one arrangement with no portrait and landscape frames: the header takes the top
// fifth, the window the heights 0.25 to 0.8 and the footer the lowest quarter. Progress is shown
// by a calibration bar, so the circle lists stay empty and code that reads them has to cope with
// that.
void buildTabletCalibration(engine::GameObject& root) {
    canvasRoot(root);
    auto* manager = root.AddComponent<Cali_LayoutAdjustManager_iPad>();
    DynamicalCaliUIComps& comps = manager->uiComps;
    engine::GameObject* header = UI::Element("Header", root.transform());
    UI::Stretch(*header, Vector2(0.0f, 0.8f), Vector2(1.0f, 1.0f));
    comps.caliTitle = UI::Label("Cali Title", header->transform(), 36);
    comps.caliDescription = UI::Label("Cali Description", header->transform(), 20);
    manager->descriptionRect = comps.caliDescription->rectTransform();
    comps.cancelButton = button(HUDScreenTemplates::CancelButtonName, header->transform(), "Back");
    manager->exitButton = dynamic_cast<engine::RectTransform*>(&comps.cancelButton->transform());

    engine::GameObject* window = UI::Element(HUDScreenTemplates::ScanWindowName, root.transform());
    UI::Stretch(*window, Vector2(0.2f, 0.25f), Vector2(0.8f, 0.8f));
    comps.windowOutlineDashed =
        image("Outline Dashed", window->transform(), engine::Color(1.0f, 1.0f, 1.0f, 0.5f));
    comps.windowOutlineFilled = radialFill("Outline Filled", window->transform());
    video(window->transform(), comps);
    comps.calibrationCompletedSign = image("Completed Sign", window->transform(), Accent);

    engine::GameObject* footer = UI::Element("Footer", root.transform());
    UI::Stretch(*footer, Vector2(0.0f, 0.0f), Vector2(1.0f, 0.25f));
    engine::GameObject* bar =
        engine::Instantiate(HUDWidgetTemplates::CalibrationBarWidget(), &footer->transform());
    // Taken from the instance, not from the template, so that the HUD drives the bar on this
    // canvas.
    comps.calibrationBar = bar->GetComponent<CalibrationBar>();
    comps.caliState = UI::Label("Cali State Text", footer->transform(), 20);
}

// ---- Set-up ----

// The scan window with the example pattern and the found border; the outline is what the scan
// window centre is taken from.
void scanWindow(engine::Transform& parent, engine::GameObject& root, Vector2 size,
                DynamicalAppUIComps& comps, std::optional<ScanWindowPositionManager>& position) {
    engine::GameObject* window = UI::Element(HUDScreenTemplates::ScanWindowName, parent);
    engine::RectTransform& outline =
        UI::Place(*window, Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), size);
    UI::Stretch(frame(image("Outline", window->transform(), engine::Color(1.0f, 1.0f, 1.0f, 0.8f)))
                    ->gameObject());
    comps.imageMarkerExample =
        image("Marker Example", window->transform(), engine::Color(1.0f, 1.0f, 1.0f, 0.25f));
    // The example pattern takes two fifths of the window: 224 pixels in the phone's 560 and 160 in
    // the tablet's 400.
    UI::Place(comps.imageMarkerExample->gameObject(), Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f),
              size * 0.4f);
    engine::GameObject* border =
        engine::Instantiate(HUDWidgetTemplates::FoundBorder(), &window->transform());
    UI::Stretch(*border);
    // The border's image is looked up below the instance, so comps refers to this canvas's own
    // border.
    comps.imageDetectedBorder = border->GetComponentInChildren<engine::Image>(true);
    position = ScanWindowPositionManager{&outline, root.GetComponent<engine::Canvas>()};
}

// Builds a list that scrolls only vertically. The entries are not created here: they are added
// later under spatialRecordList, which is also the content that the scroll view moves.
void scannedList(engine::Transform& parent, DynamicalAppUIComps& comps) {
    engine::GameObject* view = UI::Element("Detected Devices", parent);
    UI::Stretch(*view);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    engine::GameObject* content = UI::Element("Spatial Record List", view->transform());
    engine::RectTransform& contentRect = UI::RectOf(*content);
    // Both anchors and the pivot sit in the upper-left corner, so the content does not stretch
    // with the view, and as its size grows it extends to the right and downwards from there.
    contentRect.SetAnchorMin(Vector2(0.0f, 1.0f));
    contentRect.SetAnchorMax(Vector2(0.0f, 1.0f));
    contentRect.SetPivot(Vector2(0.0f, 1.0f));
    scroll->content = &contentRect;
    comps.detectedScrollRect = scroll;
    comps.spatialRecordList = &content->transform();
}

// The three texts take adjoining bands, from 0.85 down to 0.55, 0.2 and 0, and leave the top 15
// percent of the parent free. The description's size follows from the title's: 28 gives 16 and 36
// gives 20.
void setupTexts(engine::Transform& parent, DynamicalAppUIComps& comps, int titleSize) {
    comps.introTitle = UI::Label("Intro Title", parent, titleSize);
    band(comps.introTitle->gameObject(), 0.55f, 0.85f);
    comps.introDescription = UI::Label("Intro Description", parent, titleSize / 2 + 2);
    band(comps.introDescription->gameObject(), 0.2f, 0.55f);
    comps.trackingState = UI::Label("Tracking State", parent, 16);
    band(comps.trackingState->gameObject(), 0.0f, 0.2f);
}

// Three slots hold the guidance, the scan window and the device list. canvasRoot comes first
// because scanWindow reads the root's Canvas.
void buildPhoneSetup(engine::GameObject& root) {
    canvasRoot(root);
    auto* manager = root.AddComponent<Setup_LayoutAdjustManager>();
    manager->appCanvasTrans = &UI::RectOf(root);
    manager->statusBarTrans = statusBar(root);
    Frames f = frames(root.transform(), {"Guidance", "Scan", "Devices"});
    manager->layoutFrames = f.frames;
    manager->layoutRootsPortrait = f.portrait;
    manager->layoutRootsLandscape = f.landscape;

    DynamicalAppUIComps& comps = manager->uiComps;
    setupTexts(*f.portrait[0], comps, 28);
    comps.cancelButton = button(HUDScreenTemplates::CancelButtonName, *f.portrait[0], "Cancel");
    cornerButton(*comps.cancelButton);
    scanWindow(*f.portrait[1], root, Vector2(560.0f, 560.0f), comps,
               manager->scanWindowPositionManager);
    // The list sits in a holder of its own, which the manager knows as detectedDeviceTrans; the
    // done button is a sibling of the holder and not part of it.
    engine::GameObject* devices = UI::Element("Detected Device", *f.portrait[2]);
    manager->detectedDeviceTrans = &UI::Stretch(*devices);
    scannedList(devices->transform(), comps);
    comps.doneButton = button(HUDScreenTemplates::DoneButtonName, *f.portrait[2], "Done");
    UI::Place(comps.doneButton->gameObject(), Vector2(0.5f, 0.0f), Vector2(0.0f, 120.0f),
              Vector2(400.0f, 120.0f));
}

// Two panels share the screen: in portrait the scan panel has the upper half and the record panel
// the lower, and in landscape their slots are centred at 1/4 and 3/4 of the width. The content of
// each panel sits in one holder, so that the manager can handle a panel as a whole.
void buildTabletSetup(engine::GameObject& root) {
    canvasRoot(root);
    auto* manager = root.AddComponent<Setup_LayoutAdjustManager_iPad>();
    manager->statusBarTrans = statusBar(root);
    // The manager gets both colours of the panel base, the visible one for the landscape layout
    // and the clear one for the default look.
    manager->RecordPanelBaseColor = RecordPanelBase;
    manager->defaultUITintColor = DefaultTint;
    Frames f = frames(root.transform(), {"Scan Panel", "Record Panel"});
    manager->layoutFrames = f.frames;
    manager->layoutRootsPortrait = f.portrait;
    manager->layoutRootsLandscape = f.landscape;

    DynamicalAppUIComps& comps = manager->uiComps;
    engine::GameObject* scan = UI::Element("Scan Panel Content", *f.portrait[0]);
    manager->scanPanelTrans = &UI::Stretch(*scan);
    setupTexts(scan->transform(), comps, 36);
    comps.cancelButton = button(HUDScreenTemplates::CancelButtonName, scan->transform(), "Cancel");
    scanWindow(scan->transform(), root, Vector2(400.0f, 400.0f), comps,
               manager->scanWindowPositionManager);

    engine::GameObject* record = UI::Element("Record Panel Content", *f.portrait[1]);
    manager->recordPanelTrans = &UI::Stretch(*record);
    // Created before the list and the button, so that it comes first among the panel's children
    // and lies behind them.
    manager->navRecordPanelBaseImage = image("Record Panel Base", record->transform(), DefaultTint);
    scannedList(record->transform(), comps);
    comps.doneButton = button(HUDScreenTemplates::DoneButtonName, record->transform(), "Done");
}

// ---- Inspection ----

void buildInspection(engine::GameObject& root, bool tablet) {
    // Builds the one inspection layout for both device classes. The tablet differs in the scale
    // applied to sizes and offsets here and in the flag passed on to the modal flow.
    canvasRoot(root);
    auto* manager = root.AddComponent<Inspect_LayoutAdjustManager>();
    DynamicalInspectUIComps& comps = manager->uiComps;
    engine::RectTransform* bar = statusBar(root);
    // The orientation manager gets this layout manager and the status bar's object; its first
    // member stays null at this point.
    manager->inspectOrientationManager = {nullptr, manager, &bar->gameObject()};

    // Applied to positions as well as sizes, so that the proportions hold: the 280 pixel window
    // becomes 420, and the font sizes 22 and 16 become 33 and 24.
    const float scale = tablet ? 1.5f : 1.0f;
    engine::GameObject* window = UI::Element(HUDScreenTemplates::ScanWindowName, root.transform());
    engine::RectTransform& outline = UI::Place(*window, Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f),
                                               Vector2(280.0f * scale, 280.0f * scale));
    image("Outline", window->transform(), engine::Color(1.0f, 1.0f, 1.0f, 0.4f));
    manager->scanWindowPositionManager =
        ScanWindowPositionManager{&outline, root.GetComponent<engine::Canvas>()};

    // The plain view.
    engine::GameObject* plain =
        UI::Element(HUDScreenTemplates::InspectUIContainerName, root.transform());
    // The container fills the canvas and holds the device info and the buttons, so hiding it hides
    // them together. The scan window is a child of the root and is not affected.
    UI::Stretch(*plain);
    engine::GameObject* info = UI::Element("Device Info", plain->transform());
    UI::Place(*info, Vector2(0.5f, 0.0f), Vector2(0.0f, 200.0f * scale),
              Vector2(900.0f * scale, 200.0f * scale));
    comps.deviceInfo = info;
    comps.deviceInfoName =
        UI::Label("Device Name", info->transform(), static_cast<int>(22 * scale));
    comps.deviceInfoIP = UI::Label("Device IP", info->transform(), static_cast<int>(16 * scale));
    // The name has the upper half of the box and the IP the lower, with no side inset, so both use
    // the full width.
    band(comps.deviceInfoName->gameObject(), 0.5f, 1.0f, 0.0f);
    band(comps.deviceInfoIP->gameObject(), 0.0f, 0.5f, 0.0f);
    // Settings, search and exit in a row under the status bar; the change-device buttons on the
    // right edge.
    comps.changeDeviceBtnUp = deviceButton("Change Device Up", plain->transform(), "^");
    // The two buttons are centred 90 above and 90 below the middle of the right edge. At 120 high
    // they leave a gap of 60 between them, or 90 on a tablet.
    UI::Place(comps.changeDeviceBtnUp->gameObject(), Vector2(1.0f, 0.5f),
              Vector2(-90.0f, 90.0f) * scale, Vector2(120.0f, 120.0f) * scale);
    comps.changeDeviceBtnDown = deviceButton("Change Device Down", plain->transform(), "v");
    UI::Place(comps.changeDeviceBtnDown->gameObject(), Vector2(1.0f, 0.5f),
              Vector2(-90.0f, -90.0f) * scale, Vector2(120.0f, 120.0f) * scale);
    // The row's buttons are 300 wide and their centres 340 apart, which leaves gaps of 40; a wider
    // button needs larger offsets below.
    const Vector2 rowButton = Vector2(300.0f, 120.0f) * scale;
    comps.settingsButton = button("Settings Button", plain->transform(), "Settings");
    UI::Place(comps.settingsButton->gameObject(), Vector2(0.5f, 1.0f),
              Vector2(-340.0f, -240.0f) * scale, rowButton);
    comps.searchOpenBtn = button("Search Button", plain->transform(), "Search");
    UI::Place(comps.searchOpenBtn->gameObject(), Vector2(0.5f, 1.0f),
              Vector2(0.0f, -240.0f) * scale, rowButton);
    comps.quitARButton = button("Quit AR Button", plain->transform(), "Exit");
    UI::Place(comps.quitARButton->gameObject(), Vector2(0.5f, 1.0f),
              Vector2(340.0f, -240.0f) * scale, rowButton);
    // Both fields point to the same button, so a handler or a state set through one applies to the
    // other as well. Several other fields, such as searchCloseBtn and searchResultTrans, are still
    // null when the modal flow is built next.
    comps.exitARButton = comps.quitARButton;

    // The modal layer, the flow switch and the ripple banner.
    ModalTemplates::BuildInspectFlow(root, *plain, manager, comps, tablet);
}

// Describes a row of 600 by 72 pixels with one stretched label and, on request, a picture and a
// button. The label name is captured as a view and read when the row is built, so its characters
// must outlive the template, as a string literal does; the text is captured as a copy.
engine::Template row(std::string name, std::string_view labelName, bool withPicture,
                     std::string text = {}) {
    return {std::move(name),
            [labelName, withPicture, text](engine::GameObject& root) {
                UI::Place(root, Vector2(0.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(600.0f, 72.0f));
                UI::Stretch(UI::Label(labelName, root.transform(), 18, text)->gameObject());
                if (withPicture) {
                    image("Picture", root.transform());
                    root.AddComponent<engine::Button>();
                }
            },
            true};
}

}  // namespace

engine::Template HUDScreenTemplates::CalibrationCanvas(bool tablet) {
    // Both builders have the same signature, so the choice is a plain function pointer, made now
    // and not when the canvas is built.
    return {std::string(CalibrationCanvasName),
            tablet ? &buildTabletCalibration : &buildPhoneCalibration, true};
}

CalibrationUITemplate HUDScreenTemplates::CalibrationTemplates() {
    // The phone variant comes first and the tablet variant second, the order the other template
    // sets here follow too.
    return {CalibrationCanvas(false), CalibrationCanvas(true)};
}

engine::Template HUDScreenTemplates::SetupCanvas(bool tablet) {
    return {std::string(SetupCanvasName), tablet ? &buildTabletSetup : &buildPhoneSetup, true};
}

// Each set pairs a set-up canvas with the template of the entries for its device list. The entry
// is the same on both device classes and takes its substitute pictures from the fallbacks.
AppUITemplateSets HUDScreenTemplates::AppTemplates(const FallbackClientImages& fallbacks) {
    return {{SetupCanvas(false), ModalTemplates::ScannedDeviceEntry(fallbacks)},
            {SetupCanvas(true), ModalTemplates::ScannedDeviceEntry(fallbacks)}};
}

engine::Template HUDScreenTemplates::InspectCanvas(bool tablet) {
    // buildInspection also needs the device class, so a lambda binds the flag by value and it
    // stays valid after this function has returned.
    return {std::string(InspectCanvasName),
            [tablet](engine::GameObject& root) { buildInspection(root, tablet); }, true};
}

engine::Template HUDScreenTemplates::NoResultRow() {
    // The only row built here without a picture, which also leaves it without a button, so the
    // message cannot be tapped.
    return row("No Result Row", "Message", false, "No results found");
}

InspectUITemplateSets HUDScreenTemplates::InspectTemplates(const FallbackClientImages& fallbacks) {
    // Both sets share the row templates for device titles, clients and the empty result and differ
    // only in the canvas. The order of the members matters, since the set is initialised by
    // position.
    const InspectUITemplateSet phone{InspectCanvas(false), ModalTemplates::DeviceTitleRow(),
                                     ModalTemplates::ClientResultRow(fallbacks), NoResultRow()};
    const InspectUITemplateSet tablet{InspectCanvas(true), ModalTemplates::DeviceTitleRow(),
                                      ModalTemplates::ClientResultRow(fallbacks), NoResultRow()};
    return {phone, tablet};
}

engine::Template HUDScreenTemplates::TintBoxTemplate() {
    return {std::string(TintBoxName),
            [](engine::GameObject& root) {
                // The low sorting order puts the tint beneath canvases with a higher one, so it
                // darkens what lies behind the HUD and not the HUD itself.
                root.AddComponent<engine::Canvas>()->sortingOrder = -100;
                root.AddComponent<TintBox>();
                auto* tint = root.AddComponent<engine::Image>();
                tint->color = engine::Color(0.0f, 0.0f, 0.0f, 0.35f);
                tint->raycastTarget = false;
                // The tint starts switched off and shows nothing until the image is enabled. It is
                // no raycast target either, so once visible it still lets taps through.
                tint->SetEnabled(false);
            },
            true};
}

}  // namespace Halvorn::VazizuvIR
