// UI widgets: fill clamping, buttons and input fields taking input only when they should, canvas
// groups, canvases following the screen, scroll positions and rich-text markup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "tests/engine/MathTestSupport.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Halvorn::engine;
using mathtest::Vec2Near;

namespace {

// A screen-space canvas with a panel and a control object below it.
class CanvasTest : public ::testing::Test {
  public:
    // Builds canvas, panel and control as a chain, afresh for each test. All three pass true to
    // Create. Later tests cast the panel and control transforms to RectTransform and use the
    // result unchecked, so these objects have to keep carrying one.
    void SetUp() override {
        canvasObject = GameObject::Create("Canvas", nullptr, true);
        canvas = canvasObject->AddComponent<Canvas>();
        panel = GameObject::Create("Panel", &canvasObject->transform(), true);
        control = GameObject::Create("Control", &panel->transform(), true);
    }
    // The members are public because the button cases reach them from lambdas through a CanvasTest
    // reference, which protected access from a derived test would not allow. The player is
    // constructed before SetUp creates any object, and the raw pointers below own nothing.
    Player player;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* control = nullptr;
};

TEST(ImageTest, FillAmountStaysWithinZeroToOne) {
    Player player;
    auto* image = GameObject::Create("Fill", nullptr, true)->AddComponent<Image>();
    EXPECT_EQ(image->fillAmount(), 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs of input and expected fill. Values inside the range come back bit for bit, which is
    // why the check can use exact equality. NaN has its own case because it compares false with
    // both bounds, so a plain min/max clamp could let it through; here it has to become 0.
    const std::vector<std::pair<float, float>> cases{
        {0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f}, {0.0f, 0.0f},
        {1.0f, 1.0f}, {inf, 1.0f},   {-inf, 0.0f}, {std::nanf(""), 0.0f},
    };
    for (const auto& [in, out] : cases) {
        image->SetFillAmount(in);
        EXPECT_EQ(image->fillAmount(), out) << "fill " << in;
    }
}

TEST_F(CanvasTest, ButtonClicksOnlyWhenItTakesInput) {
    // One way of arranging the scene and whether a click should then count. arrange gets the
    // fixture as well as the button because several cases change an ancestor and leave the button
    // itself alone.
    struct Case {
        const char* what;
        std::function<void(Button&, CanvasTest&)> arrange;
        bool raises;
    };
    const std::vector<Case> cases{
        {"interactable and active", [](Button&, CanvasTest&) {}, true},
        {"not interactable", [](Button& b, CanvasTest&) { b.interactable = false; }, false},
        {"button disabled", [](Button& b, CanvasTest&) { b.SetEnabled(false); }, false},
        {"own object inactive", [](Button& b, CanvasTest&) { b.gameObject().SetActive(false); },
         false},
        {"parent inactive", [](Button&, CanvasTest& f) { f.panel->SetActive(false); }, false},
        {"canvas group above blocks interaction",
         [](Button&, CanvasTest& f) {
             // The group sits three levels above the button (canvas, panel, control, button), so
             // the button has to look at its whole parent chain, not just at its own object.
             f.canvasObject->AddComponent<CanvasGroup>()->interactable = false;
         },
         false},
        {"blocking group is disabled",
         [](Button&, CanvasTest& f) {
             auto* g = f.canvasObject->AddComponent<CanvasGroup>();
             g->interactable = false;
             // A disabled group has no say, so interactable = false on it no longer blocks the
             // click.
             g->SetEnabled(false);
         },
         true},
        {"nearer group ignores the blocking parent group",
         [](Button&, CanvasTest& f) {
             f.canvasObject->AddComponent<CanvasGroup>()->interactable = false;
             // Walking up from the button, the panel's group comes first and ends the search, so
             // the blocking group on the canvas is not reached.
             f.panel->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case gets a new button under the control, so a disabled or inactive button cannot
        // carry over to the next case.
        GameObject* o = GameObject::Create(c.what, &control->transform(), true);
        auto* button = o->AddComponent<Button>();
        int clicks = 0;
        // The handler refers to a counter local to this iteration; the button is destroyed at the
        // end of the same iteration, before the counter goes away.
        button->onClick.Subscribe([&] { ++clicks; });
        c.arrange(*button, *this);
        // Both the return value and the event count are checked, so a click that returns false but
        // still notifies, or the reverse, fails the case.
        EXPECT_EQ(button->Click(), c.raises) << c.what;
        EXPECT_EQ(clicks, c.raises ? 1 : 0) << c.what;
        // Undo what the case changed above the button.
        panel->SetActive(true);
        // The groups have to be gone before the next case starts. A blocking group left on the
        // canvas would make the later cases that expect a click fail.
        for (CanvasGroup* g : canvasObject->GetComponents<CanvasGroup>())
            Object::DestroyImmediate(g);
        for (CanvasGroup* g : panel->GetComponents<CanvasGroup>()) Object::DestroyImmediate(g);
        Object::DestroyImmediate(o);
    }
}

// An image's effective alpha is its colour's alpha times the alpha of each group from its object
// upwards, stopping after a group that ignores its parents.
TEST_F(CanvasTest, CanvasGroupAlphasMultiplyDownTheTree) {
    auto* outer = canvasObject->AddComponent<CanvasGroup>();
    auto* inner = panel->AddComponent<CanvasGroup>();
    auto* image = control->AddComponent<Image>();
    image->color = Color(1, 1, 1, 0.8f);
    outer->SetAlpha(0.5f);
    inner->SetAlpha(2.0f);  // clamped to 1
    EXPECT_EQ(inner->alpha(), 1.0f);
    // 0.8 from the colour, times 1 from the panel, times 0.5 from the canvas gives 0.4. Without
    // the clamp the panel would contribute 2 and the result would be 0.8.
    EXPECT_FLOAT_EQ(image->effectiveAlpha(), 0.4f);
    inner->SetAlpha(0.5f);
    // Now both groups count: 0.8 x 0.5 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->effectiveAlpha(), 0.2f);
    inner->ignoreParentGroups = true;
    // The canvas group drops out, leaving 0.8 x 0.5 = 0.4. The panel's own alpha still applies.
    EXPECT_FLOAT_EQ(image->effectiveAlpha(), 0.4f);
    // One factor of zero makes the product zero, and the image then counts as not visible although
    // it is still active and enabled.
    inner->SetAlpha(0.0f);
    EXPECT_FALSE(image->isVisible());
}

// Adds an input field with a label to the control and records what its two events deliver, in
// order, so tests can compare whole histories.
class InputFieldTest : public CanvasTest {
  protected:
    void SetUp() override {
        // The base has to run first, since it creates the control that the field is added to.
        CanvasTest::SetUp();
        field = control->AddComponent<InputField>();
        label = GameObject::Create("Text", &control->transform(), true)->AddComponent<Text>();
        field->textComponent = label;
        // The handlers are attached before the test body runs, so the journals hold every
        // notification from the first edit on.
        field->onValueChanged.Subscribe([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.Subscribe([this](const std::string& t) { endEdits.push_back(t); });
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> endEdits;
};

// Of the four calls only two are recorded: the repeated "ab" changes nothing, and the quiet text
// reaches both the field and its label without an event. Setting text from code never counts as
// the end of an edit.
TEST_F(InputFieldTest, SetTextNotifiesOnChangeOnlyAndWithoutNotifyStaysSilent) {
    field->SetText("ab");
    field->SetText("ab");
    field->SetTextWithoutNotify("quiet");
    EXPECT_EQ(field->text(), "quiet");
    EXPECT_EQ(label->text(), "quiet");
    field->SetText("");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", ""}));
    EXPECT_TRUE(endEdits.empty());
}

TEST_F(InputFieldTest, TypingNeedsFocusAndRaisesPerCharacter) {
    EXPECT_FALSE(field->TypeText("x"));  // not focused
    // A field that is not interactable refuses focus and reports it by returning false. Since
    // typing needs focus, this also keeps it from being typed into.
    field->interactable = false;
    EXPECT_FALSE(field->ActivateInputField());
    field->interactable = true;
    ASSERT_TRUE(field->ActivateInputField());
    EXPECT_TRUE(field->isFocused());

    // One call with two characters raises two events, each carrying the whole text so far. The
    // text is UTF-8, so a character may span several bytes and must not be split, either here or
    // by Backspace.
    EXPECT_TRUE(field->TypeText("a\xC3\xB1"));  // "a", then "n with tilde" (two bytes)
    EXPECT_TRUE(field->Backspace());            // removes the whole two-byte character
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "a\xC3\xB1", "a"}));
    EXPECT_EQ(label->text(), "a");

    // The first call ends the edit and reports the final text once. The second finds no focus and
    // has to stay silent, or the journal would hold two entries.
    field->DeactivateInputField();
    field->DeactivateInputField();  // not focused any more: nothing
    EXPECT_EQ(endEdits, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(field->Backspace());
}

// Focus can be lost in two ways: DeactivateInputField reports an end of edit, while hiding the
// field through an inactive parent drops the focus silently.
TEST_F(InputFieldTest, DeactivatedFieldLosesFocusWithoutEndEdit) {
    ASSERT_TRUE(field->ActivateInputField());
    panel->SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(endEdits.empty());
    // Showing the panel again does not give the focus back; the field has to be activated anew
    // before it takes text.
    panel->SetActive(true);
    EXPECT_FALSE(field->TypeText("x"));
}

// Records size changes seen in the layout pass.
class SizeWatcher : public Component {
  public:
    void OnRectTransformDimensionsChange() override { ++changes; }
    int changes = 0;
};

TEST_F(CanvasTest, ScreenSpaceCanvasCoversTheScreenOverItsScaleFactor) {
    // The resolution is set through a static call and not through the fixture, so tests that
    // depend on the screen size set it themselves.
    Screen::SetResolution(1080, 2340);
    auto* rt = canvas->rectTransform();
    ASSERT_NE(rt, nullptr);
    auto* panelRect = dynamic_cast<RectTransform*>(&panel->transform());
    // Anchors at opposite corners with a zero size delta stretch the panel over its parent, so its
    // size is the canvas size and shows whether a change reaches the children.
    panelRect->SetAnchorMin({0, 0});
    panelRect->SetAnchorMax({1, 1});
    panelRect->SetSizeDelta({0, 0});
    auto* watcher = panel->AddComponent<SizeWatcher>();

    EXPECT_THAT(rt->size(), Vec2Near(Vector2(1080, 2340), 1e-3f));
    // The canvas size is the screen size divided by the factor: 1080 / 2 = 540 and 2340 / 2 =
    // 1170. Both rectangles show it at once, before any frame runs.
    canvas->SetScaleFactor(2.0f);
    EXPECT_THAT(rt->size(), Vec2Near(Vector2(540, 1170), 1e-3f));
    EXPECT_THAT(panelRect->size(), Vec2Near(Vector2(540, 1170), 1e-3f));
    player.Step();
    // The first frame after the watcher was added reports no change, although the factor was set
    // after that. The single change counted below therefore comes from the turned screen alone.
    EXPECT_EQ(watcher->changes, 0);

    // The screen turns: the canvas follows before that frame's layout pass.
    Screen::SetResolution(2340, 1080);
    player.Step();
    // The factor of 2 stays in force: 2340 / 2 = 1170 wide and 1080 / 2 = 540 high.
    EXPECT_THAT(panelRect->size(), Vec2Near(Vector2(1170, 540), 1e-3f));
    EXPECT_EQ(watcher->changes, 1);

    // Refused factors keep the last one.
    LogCapture cap;
    // The screen size is divided by the factor, so zero and NaN would leave the canvas without a
    // usable size. Each refused call writes one log line, hence the two lines expected below.
    canvas->SetScaleFactor(0.0f);
    canvas->SetScaleFactor(std::nanf(""));
    EXPECT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(cap.lines().size(), 2u);

    // A world-space canvas keeps its own size.
    canvas->SetRenderMode(Canvas::RenderMode::WorldSpace);
    // With both anchors on one point the size is the size delta alone. The new resolution and the
    // frame after it must then leave 300 x 200 untouched.
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta({300, 200});
    Screen::SetResolution(800, 600);
    player.Step();
    EXPECT_THAT(rt->size(), Vec2Near(Vector2(300, 200), 1e-3f));
}

TEST_F(CanvasTest, ScalerMatchesTheReferenceResolution) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Both sides are twice the reference (2160 / 1080 and 3840 / 1920), so the factor is 2 however
    // width and height are weighted, and the canvas ends up at exactly the reference size.
    Screen::SetResolution(2160, 3840);
    player.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_THAT(canvas->rectTransform()->size(), Vec2Near(Vector2(1080, 1920), 1e-2f));
    // Matching height on a screen twice as wide but as tall as the reference: factor 1.
    scaler->matchWidthOrHeight = 1.0f;
    Screen::SetResolution(2160, 1920);
    player.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(CanvasTest, ScrollPositionIsClampedAndPlacesTheContent) {
    auto* viewportRect = dynamic_cast<RectTransform*>(&panel->transform());
    // The viewport is 400 high and the content 1000, so 600 units can be scrolled. A normalized
    // position p puts the content at y = (1 - p) x 600: 0 at the top, where p is 1, and 600 at the
    // bottom.
    viewportRect->SetSizeDelta({300, 400});
    auto* scroll = panel->AddComponent<ScrollRect>();
    auto* content = dynamic_cast<RectTransform*>(&control->transform());
    content->SetSizeDelta({300, 1000});
    scroll->content = content;
    std::vector<Vector2> seen;
    scroll->onValueChanged.Subscribe([&](Vector2 v) { seen.push_back(v); });

    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);  // the bottom: content moved up by 600
    EXPECT_THAT(content->anchoredPosition(), Vec2Near(Vector2(0, 600), 1e-3f));
    scroll->SetVerticalNormalizedPosition(-3.0f);  // still 0: no change, no event
    // Clamped to 1, which differs from the current 0, so this one does move the content and raise
    // an event. Together with the first move to 0 that makes the two events expected below.
    scroll->SetVerticalNormalizedPosition(1.5f);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    EXPECT_THAT(content->anchoredPosition(), Vec2Near(Vector2(0, 0), 1e-3f));
    EXPECT_EQ(seen.size(), 2u);

    // The content grows while scrolled to the bottom: it stays at the bottom after the frame.
    scroll->SetVerticalNormalizedPosition(0.0f);
    // The range grows to 1400 - 400 = 1000. Left alone, the content would stay at 600, somewhere
    // in the middle; the frame has to place it again from its normalized position of 0.
    content->SetSizeDelta({300, 1400});
    player.Step();
    EXPECT_THAT(content->anchoredPosition(), Vec2Near(Vector2(0, 1000), 1e-3f));
}

TEST_F(CanvasTest, RectanglesMapToScreenPixelsThroughTheCanvasScale) {
    Screen::SetResolution(1080, 2340);
    canvas->SetScaleFactor(2.0f);  // 540 x 1170 canvas units
    auto* panelRect = dynamic_cast<RectTransform*>(&panel->transform());
    panelRect->SetAnchorMin({0, 0});
    panelRect->SetAnchorMax({1, 1});
    panelRect->SetSizeDelta({0, 0});
    auto* outline = dynamic_cast<RectTransform*>(&control->transform());
    outline->SetAnchoredPosition({0, 100});
    outline->SetSizeDelta({200, 200});

    // The outline's pivot: the canvas centre (270, 585) raised by 100, in pixels times 2.
    Vector2 l;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*outline, {0, 0}, nullptr, l));
    // The screen's origin seen from the pivot is the pivot's position negated, in canvas units:
    // (-270, -685). Times -2 this gives the pivot in pixels, (540, 1370).
    EXPECT_THAT(l * -2.0f, Vec2Near(Vector2(540, 1370), 1e-3f));
    // 200 units are 400 pixels, centred on (540, 1370). The lower-left corner is therefore at
    // (340, 1170) and the right edge at x = 740, which the two points below test from one pixel on
    // either side.
    const Rect px = RectTransformUtility::PixelRect(*outline);
    EXPECT_THAT(px.position(), Vec2Near(Vector2(340, 1170), 1e-3f));
    EXPECT_THAT(px.size(), Vec2Near(Vector2(400, 400), 1e-3f));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*outline, {739, 1370}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*outline, {741, 1370}));

    // A panel anchored to the lower-left corner and scaled by half moves the outline with it.
    panelRect->SetAnchorMax({0, 0});
    panelRect->SetPivot({0, 0});
    panelRect->SetSizeDelta({100, 100});
    // Scaling works about the pivot, which is now the panel's lower-left corner, so that corner
    // stays on the screen's origin. The outline lands at (50, 150) / 2 x 2 pixels = (50, 150).
    panelRect->SetLocalScale({0.5f, 0.5f, 1});
    // Outline pivot in the panel: its centre (50, 50) + (0, 100); halved, then times 2 pixels.
    EXPECT_THAT(RectTransformUtility::LocalToScreenPoint(*outline, {0, 0}),
                Vec2Near(Vector2(50, 150), 1e-3f));

    canvas->SetRenderMode(Canvas::RenderMode::WorldSpace);
    // The call that succeeded in screen space now fails through its return value, so a caller has
    // to check that before using the point.
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*outline, {0, 0}, nullptr, l));
}

TEST(SliderTest, ValueIsClampedRoundedAndNotifiedOnChange) {
    Player player;
    auto* slider = GameObject::Create("Slider", nullptr, true)->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    // The range is 0 to 1 until it is changed, so 7 becomes 1. The repeated 0.25 before it and the
    // quiet 0.5 after it leave no entry.
    slider->SetValue(7.0f);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    slider->minValue = 0;
    slider->maxValue = 20;
    slider->wholeNumbers = true;
    // 0.33 x 20 = 6.6, which rounds to the whole number 7. Reading the normalized value back gives
    // 7 / 20 = 0.35 and not the 0.33 passed in, because only the rounded value is kept.
    slider->SetNormalizedValue(0.33f);
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.35f);
}

TEST(RichTextTest, StripsKnownMarkupAndKeepsEverythingElse) {
    // Input and expected plain text. A tag is removed only if it is known and its value is valid;
    // a refused opening tag keeps its closing tag as text too. An opening tag without a closing
    // one is still removed, while a closing tag without an opening one stays. Spaces around tags
    // are left as they are, and stray angle brackets are ordinary text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"AP Name: <color=cyan> Lobby </color>", "AP Name:  Lobby "},
        {"<b>tr-07: </b><color=#00D5FF>39.37</color> in\"", "tr-07: 39.37 in\""},
        {"Switch <size=16>(Unsupported)</size>", "Switch (Unsupported)"},
        {"<color=\"red\">quoted</color>", "quoted"},
        {"a < b and c > d", "a < b and c > d"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},  // bad value: both tags stay
        {"</b>closing first", "</b>closing first"},
        {"<b>never closed", "never closed"},
        {"<size=-3>x</size>", "<size=-3>x</size>"},
        {"<<b>x</b>>", "<x>"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(RichText::Strip(in), out) << in;
}

TEST(RichTextTest, RunsCarryColourSizeAndWeight) {
    const auto runs =
        RichText::Parse("No of Clients: <color=cyan>3</color> <b><size=20>big</size></b>");
    // A run ends wherever the style changes, so the single space between the closing colour tag
    // and the bold tag is a run of its own. The assertion stops the test before the indexing below
    // could go past the end.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "No of Clients: ");
    EXPECT_FALSE(runs[0].color.has_value());
    EXPECT_EQ(runs[1].text, "3");
    EXPECT_EQ(runs[1].color, Color(0, 1, 1, 1));
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_FALSE(runs[2].color.has_value());
    EXPECT_EQ(runs[3].text, "big");
    // Nested tags add up: the text inside both tags is bold and has size 20 in one run.
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].size, 20.0f);

    Color c;
    // Eight digits are red, green, blue and alpha, two each, so the last pair, 80, is the alpha.
    // Five digits fit no accepted form and are refused.
    ASSERT_TRUE(RichText::ParseColor("#00D5FF80", c));
    EXPECT_EQ(c.ToColor32(), (Color32{0x00, 0xD5, 0xFF, 0x80}));
    EXPECT_FALSE(RichText::ParseColor("#00D5F", c));
}

TEST(TextTest, KeepsMarkupAsWrittenAndStripsItForPlainReading) {
    Player player;
    auto* text = GameObject::Create("Label", nullptr, true)->AddComponent<Text>();
    text->SetText("Signal: <color=cyan> -52 dBm</color>");
    EXPECT_EQ(text->text(), "Signal: <color=cyan> -52 dBm</color>");
    // Two spaces remain: one stood before the tag and one inside it.
    EXPECT_EQ(text->plainText(), "Signal:  -52 dBm");
    // With rich text off, the tags are plain characters, so nothing is stripped and the whole text
    // forms a single run.
    text->supportRichText = false;
    EXPECT_EQ(text->plainText(), text->text());
    ASSERT_EQ(text->runs().size(), 1u);
}

TEST(RawImageTest, ShowsOneTextureKindAtATime) {
    Player player;
    auto* view = GameObject::Create("View", nullptr, true)->AddComponent<RawImage>();
    EXPECT_FALSE(view->hasTexture());
    view->SetTexture(std::make_shared<Texture2D>(64, 32));
    EXPECT_EQ(view->textureWidth(), 64);
    // Setting a render texture drops the Texture2D, so the size queries below answer for the new
    // one.
    view->SetTexture(std::make_shared<RenderTexture>(512, 256));
    EXPECT_EQ(view->texture2D(), nullptr);
    EXPECT_EQ(view->textureHeight(), 256);
    // Copies the texture's size in pixels to the rectangle, here 512 x 256.
    view->SetNativeSize();
    EXPECT_THAT(view->rectTransform()->size(), Vec2Near(Vector2(512, 256), 1e-3f));
    view->ClearTexture();
    EXPECT_FALSE(view->hasTexture());
}

TEST_F(CanvasTest, AVerticalListStacksItsActiveRowsAndGrowsToHoldThem) {
    auto* list = dynamic_cast<RectTransform*>(&panel->transform());
    // The list hangs from the canvas's top edge and spans its width. With the pivot at the top,
    // growing in height extends it downwards and leaves the first row where it is.
    list->SetAnchorMin({0, 1});
    list->SetAnchorMax({1, 1});
    list->SetPivot({0.5f, 1});
    list->SetSizeDelta({0, 0});
    control->SetActive(false);  // the fixture's own child is not a row here
    auto* layout = panel->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 10.0f;
    std::vector<RectTransform*> rows;
    for (float height : {72.0f, 40.0f, 100.0f}) {
        auto* row = dynamic_cast<RectTransform*>(
            &GameObject::Create("Row", &panel->transform(), true)->transform());
        // Only the height given here lasts. The frame's layout replaces the width of 600 with the
        // list's own, which is what the width check below compares with.
        row->SetSizeDelta({600, height});
        rows.push_back(row);
    }
    rows[1]->gameObject().SetActive(false);
    player.Step();
    // Inactive rows take no room; rows span the list's width from its top edge down.
    EXPECT_THAT(rows[0]->anchoredPosition(), Vec2Near(Vector2(0, 0), 1e-4f));
    // The 40-high row is inactive, and its spacing goes with it: 72 + 10 = 82 down from the top.
    // The list's height is 72 + 10 + 100 = 182, with no spacing after the last row.
    EXPECT_THAT(rows[2]->anchoredPosition(), Vec2Near(Vector2(0, -82), 1e-4f));
    EXPECT_FLOAT_EQ(rows[2]->size().x, list->size().x);
    EXPECT_FLOAT_EQ(list->size().y, 182.0f);
    rows[1]->gameObject().SetActive(true);
    player.Step();
    // With the middle row back, the third starts at 72 + 10 + 40 + 10 = 132, and the list grows to
    // 132 + 100 = 232.
    EXPECT_THAT(rows[2]->anchoredPosition(), Vec2Near(Vector2(0, -132), 1e-4f));
    EXPECT_FLOAT_EQ(list->size().y, 232.0f);
}

}  // namespace
