// The UI drawn with the Cairo renderer, checked on the pixels: canvas order and opacity, state
// tints, filled, sliced and raw images, text runs, alignment and truncation, the input field's
// placeholder and caret, clipping by scroll views and masks, rotated and scaled rectangles, and
// world-space canvases through the camera with the world's depth.
#include <gtest/gtest.h>

#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Vector4.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIRenderPass.hpp"
#include "render/CairoUIRenderer.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

// The background of every picture. A test colour has to differ from it, since ink() recognises
// drawing only by that difference.
constexpr Color32 Grey{40, 40, 40, 255};

// The object must have been created with a RectTransform, which in these tests means passing
// `true` as the third argument of GameObject::Create.
RectTransform& rectOf(GameObject& o) {
    return *dynamic_cast<RectTransform*>(&o.transform());
}

// A 200 x 400 screen over a grey picture; helpers make canvases and rectangles placed by their
// lower-left corner in canvas units.
class UIRenderTest : public ::testing::Test {
  public:
    // Runs before any canvas is created, so canvases are laid out for the same size as the texture
    // that draw() makes.
    void SetUp() override { Screen::SetResolution(W, H); }

    Canvas* canvas(int sortingOrder = 0) {
        auto* c = GameObject::Create("Canvas", nullptr, true)->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    // With both anchors and the pivot at (0, 0), the anchored position is the offset from the
    // parent's lower-left corner to the box's own, and the size delta is the full size. At scale
    // factor 1 these units are screen pixels, so nested boxes simply add their offsets.
    GameObject* box(Transform& parent, Rect r, const std::string& name = "Box") {
        GameObject* o = GameObject::Create(name, &parent, true);
        RectTransform& rt = rectOf(*o);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({r.x, r.y});
        rt.SetSizeDelta({r.width, r.height});
        return o;
    }

    Image* image(Transform& parent, Rect r, Color c) {
        auto* i = box(parent, r)->AddComponent<Image>();
        i->color = c;
        return i;
    }

    // Steps a frame first so that changes made by the test take effect before rendering. Each call
    // replaces the texture, which ends the life of the reference returned by the previous call.
    // Without a depth argument no world geometry can hide the UI.
    Texture2D& draw(const UIRenderPass::WorldDepth* depth = nullptr) {
        player.Step();
        screen = std::make_unique<Texture2D>(W, H);
        screen->Fill(Grey);
        pass.Render(renderer, *screen, depth);
        return *screen;
    }

    // Screen pixel with y up from the bottom.
    Color32 at(int x, int y) const { return screen->GetPixel32(x, y); }
    // Pixels of the rectangle that differ from the grey picture.
    int ink(int x0, int y0, int x1, int y1) const {
        // The upper bounds are exclusive and the comparison is exact, so even a faint antialiased
        // edge counts as ink.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(at(x, y) == Grey)) ++n;
        return n;
    }

    static constexpr int W = 200, H = 400;
    Player player;
    Halvorn::Render::CairoUIRenderer renderer;
    UIRenderPass pass;
    // Empty until the first draw(); at() and ink() may only be called after it.
    std::unique_ptr<Texture2D> screen;
};

// Compares channel by channel. The small default tolerance absorbs rounding in blending, such as
// 147.5 against an expected 148.
bool near(Color32 a, Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::shared_ptr<Texture2D> texture(int w, int h, Color32 fill) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->Fill(fill);
    return t;
}

TEST_F(UIRenderTest, CanvasesStackBySortingOrderAndGroupsFade) {
    // The upper canvas is created first, so only the sorting order, not the order of creation, can
    // put red over blue at (50, 50).
    Canvas* top = canvas(5);
    Canvas* bottom = canvas(-1);
    image(top->transform(), {0, 0, 100, 100}, Color(1, 0, 0));
    image(bottom->transform(), {0, 0, 200, 200}, Color(0, 0, 1));
    // A half-transparent group over a white image on the lower canvas.
    GameObject* faded = box(bottom->transform(), {0, 300, 100, 100});
    // The alpha is set on the parent, while the white image is its child, so this also checks that
    // the fade is passed down.
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    image(faded->transform(), {0, 0, 100, 100}, Color::white());
    draw();
    EXPECT_TRUE(near(at(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(150, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(50, 350), {148, 148, 148, 255}));  // (255 + 40) / 2
    EXPECT_TRUE(near(at(150, 350), Grey));
    // Red, blue and white; the faded box has no graphic of its own and is not counted.
    EXPECT_EQ(pass.drawnElements(), 3);
}

TEST_F(UIRenderTest, SelectablesTintTheirGraphicByState) {
    Canvas* c = canvas();
    struct Case {
        const char* name;
        bool interactable, down;
        Color32 expected;
    };
    // White images: normal white, pressed 0.78 grey, disabled 0.78 grey at half opacity.
    const Case cases[] = {{"normal", true, false, {255, 255, 255, 255}},
                          {"pressed", true, true, {200, 200, 200, 255}},
                          {"disabled", false, false, {120, 120, 120, 255}}};
    float x = 0;
    for (const Case& k : cases) {
        // The images start at x = 0, 60 and 120, so the loop after drawing samples their centres
        // at 25, 85 and 145.
        Image* i = image(c->transform(), {x, 0, 50, 50}, Color::white());
        auto* b = i->gameObject().AddComponent<Button>();
        // The disabled tint is the 200 grey at half opacity over the background: (200 + 40) / 2 =
        // 120.
        b->interactable = k.interactable;
        b->SetPointerState(k.down, k.down);
        x += 60;
    }
    draw();
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(near(at(25 + 60 * k, 25), cases[k].expected, 3)) << cases[k].name;
}

TEST_F(UIRenderTest, FilledImagesShowTheirPart) {
    Canvas* c = canvas();
    Image* bar = image(c->transform(), {0, 0, 100, 40}, Color(1, 0, 0));
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    // Half of 100 units: red up to x = 50, so the samples at 25 and 75 lie on either side of the
    // edge.
    bar->SetFillAmount(0.5f);
    // A quarter of a circle clockwise from the top: the upper-right quadrant.
    Image* pie = image(c->transform(), {0, 100, 100, 100}, Color(0, 1, 0));
    pie->type = Image::Type::Filled;
    pie->fillMethod = Image::FillMethod::Radial360;
    pie->fillOrigin = 2;
    // A quarter of the circle covers x 50 to 100 and y 150 to 200. The sample at (75, 175) is
    // inside it, and the three grey samples further down are the centres of the other quadrants.
    pie->SetFillAmount(0.25f);
    // Radial 90 from the lower-left corner, counter-clockwise, half way: below the diagonal.
    Image* corner = image(c->transform(), {0, 250, 100, 100}, Color(0, 0, 1));
    corner->type = Image::Type::Filled;
    corner->fillMethod = Image::FillMethod::Radial90;
    corner->fillClockwise = false;
    // Half of the 90 degrees is 45. The sample (80, 270) lies 80 right of and 20 above the corner,
    // about 14 degrees, and is filled; (20, 330) lies at about 76 degrees and is not.
    corner->SetFillAmount(0.5f);
    draw();
    EXPECT_TRUE(near(at(25, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(75, 20), Grey));
    EXPECT_TRUE(near(at(75, 175), {0, 255, 0, 255}));
    for (auto [x, y] : {std::pair{25, 175}, {25, 125}, {75, 125}})
        EXPECT_TRUE(near(at(x, y), Grey)) << x << "," << y;
    EXPECT_TRUE(near(at(80, 270), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(20, 330), Grey));
}

TEST_F(UIRenderTest, SlicedImagesKeepTheirBorders) {
    // 10 x 10: a red frame 2 pixels wide around a green centre.
    auto t = texture(10, 10, {255, 0, 0, 255});
    // Overwrites pixels 2 to 7 in both directions, leaving two red pixels on every side.
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) t->SetPixel32(x, y, {0, 255, 0, 255});
    std::shared_ptr<Sprite> sprite = Sprite::Create(t);
    // The border equals the frame's width in pixels, so slicing stretches only the green centre.
    sprite->SetBorder({2, 2, 2, 2});
    Canvas* c = canvas();
    Image* sliced = image(c->transform(), {0, 0, 100, 100}, Color::white());
    sliced->sprite = sprite;
    sliced->type = Image::Type::Sliced;
    Image* simple = image(c->transform(), {100, 0, 100, 100}, Color::white());
    simple->sprite = sprite;
    draw();
    // The frame stays 2 units wide when sliced and grows tenfold when stretched.
    EXPECT_TRUE(near(at(1, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(5, 50), {0, 255, 0, 255}, 3));
    // Five pixels in from the edge, like the green sample before it, but still red here: without
    // slicing each texture pixel becomes 10 wide and the frame 20.
    EXPECT_TRUE(near(at(105, 50), {255, 0, 0, 255}));
}

TEST_F(UIRenderTest, RawImagesShowTheirUvRect) {
    auto t = texture(2, 1, {255, 0, 0, 255});
    t->SetPixel32(1, 0, {0, 0, 255, 255});
    Canvas* c = canvas();
    auto* raw = box(c->transform(), {0, 0, 100, 100})->AddComponent<RawImage>();
    raw->SetTexture(t);
    // Selects the right half of the texture, which is the blue pixel alone. Both ends of the box
    // must then be blue; with the full texture the left sample would be red.
    raw->uvRect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    draw();
    EXPECT_TRUE(near(at(10, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(90, 50), {0, 0, 255, 255}));
}

TEST_F(UIRenderTest, TextRunsAlignAndTruncate) {
    Canvas* c = canvas();
    // A red run and a plain one, lower right in a wide box.
    auto* runs = box(c->transform(), {0, 0, 200, 60})->AddComponent<Text>();
    runs->fontSize = 20;
    runs->alignment = TextAnchor::LowerRight;
    // The colour tag must apply to its own run only and must not be drawn as text.
    runs->SetText("<color=#ff0000>Red</color> plain");
    // Two lines in a box one line high: only the first is drawn.
    auto* cut = box(c->transform(), {0, 200, 200, 30})->AddComponent<Text>();
    cut->fontSize = 20;
    cut->SetText("first\nsecond line");
    draw();
    // The box is 60 high and holds one line of size 20, so a line resting on the bottom leaves the
    // upper half untouched.
    EXPECT_EQ(ink(0, 30, 200, 60), 0) << "lower alignment keeps the top empty";
    EXPECT_EQ(ink(0, 0, 60, 30), 0) << "right alignment keeps the left empty";
    int red = 0;
    // Counts clearly red pixels by threshold, since antialiased glyph edges blend with the grey
    // and match no exact colour.
    for (int y = 0; y < 30; ++y)
        for (int x = 60; x < 200; ++x)
            if (at(x, y).r > 150 && at(x, y).g < 80) ++red;
    EXPECT_GT(red, 20);
    EXPECT_GT(ink(0, 200, 200, 230), 30);
    // Looks just below the box, where the second line would land if it were not cut off.
    EXPECT_EQ(ink(0, 170, 200, 200), 0) << "the second line is truncated";
}

TEST_F(UIRenderTest, InputFieldShowsPlaceholderOrTextWithCaret) {
    Canvas* c = canvas();
    GameObject* fieldObject = box(c->transform(), {0, 0, 200, 40});
    auto* field = fieldObject->AddComponent<InputField>();
    auto* label = box(fieldObject->transform(), {0, 0, 200, 40}, "Text")->AddComponent<Text>();
    label->fontSize = 20;
    auto* hint = box(fieldObject->transform(), {0, 0, 200, 40}, "Hint")->AddComponent<Text>();
    hint->fontSize = 20;
    hint->color = Color(0, 1, 0);
    hint->SetText("Search...");
    field->textComponent = label;
    field->placeholder = hint;
    // Keeps the caret from blinking, so the count of its pixels does not depend on the moment the
    // frame is drawn.
    field->caretBlinkRate = 0.0f;
    field->caretColor = Color(1, 0, 0);
    draw();
    // Reads the latest picture through at(), so the same lambda serves both draws: first with the
    // placeholder visible, then with typed text.
    const auto greenInk = [&] {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (at(x, y).g > 150 && at(x, y).r < 100) ++n;
        return n;
    };
    EXPECT_GT(greenInk(), 20) << "the placeholder shows while the text is empty";
    // The field has to be active before text is typed into it; if activation fails, the checks
    // that follow would mean nothing.
    ASSERT_TRUE(field->ActivateInputField());
    field->TypeText("ab");
    draw();
    EXPECT_EQ(greenInk(), 0) << "typed text hides the placeholder";
    int caret = 0;
    // Starts at x = 10 because the caret stands behind the two typed letters, not at the field's
    // left edge.
    for (int y = 0; y < 40; ++y)
        for (int x = 10; x < 60; ++x)
            if (at(x, y).r > 200 && at(x, y).g < 60) ++caret;
    EXPECT_GT(caret, 5) << "a red caret after the text";
}

TEST_F(UIRenderTest, ScrollViewsAndMasksClip) {
    Canvas* c = canvas();
    GameObject* view = box(c->transform(), {0, 0, 100, 100});
    view->AddComponent<ScrollRect>();
    // The content is twice the size of the view in both directions, so (150, 150) lies on the
    // image but outside the viewport.
    image(view->transform(), {0, 0, 200, 200}, Color(1, 0, 0));
    // A mask that hides its own graphic.
    GameObject* masked = box(c->transform(), {0, 200, 100, 100});
    masked->AddComponent<Image>()->color = Color(0, 0, 1);
    // Hiding the graphic must not switch off the clipping: the blue shape is not painted but still
    // limits its children.
    masked->AddComponent<Mask>()->showMaskGraphic = false;
    // Placed relative to the mask, the child covers x 50 to 150 and y 250 to 350 on screen. The
    // mask ends at x = 100 and y = 300, so (75, 275) stays visible and (125, 325) is cut away.
    image(masked->transform(), {50, 50, 100, 100}, Color(0, 1, 0));
    draw();
    EXPECT_TRUE(near(at(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(150, 150), Grey)) << "content beyond the viewport";
    EXPECT_TRUE(near(at(20, 220), Grey)) << "the mask's own graphic";
    EXPECT_TRUE(near(at(75, 275), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(125, 325), Grey)) << "the child beyond the mask";
}

TEST_F(UIRenderTest, RotatedAndScaledRectanglesAndScaleFactor) {
    Canvas* c = canvas();
    // Two pixels to a unit, so the 200 x 400 screen is 100 x 200 units and (50, 100) is its
    // centre.
    c->SetScaleFactor(2.0f);
    // 40 x 10 units centred at (50, 100), turned a quarter: 20 x 80 pixels about (100, 200).
    GameObject* bar = GameObject::Create("Bar", &c->transform(), true);
    RectTransform& rt = rectOf(*bar);
    // The pivot is not set here, unlike in box(), so the bar is placed and turned about its
    // centre.
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetAnchoredPosition({50, 100});
    rt.SetSizeDelta({40, 10});
    rt.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    bar->AddComponent<Image>()->color = Color(1, 0, 0);
    draw();
    // Turned, the bar spans y 160 to 240, and the samples at 235 and 165 are close to its two
    // ends.
    EXPECT_TRUE(near(at(100, 235), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(100, 165), {255, 0, 0, 255}));
    // Without the rotation the bar would reach from x = 60 to 140 and this pixel would be red.
    EXPECT_TRUE(near(at(135, 200), Grey));
}

TEST_F(UIRenderTest, ASmallerPictureShowsTheScreenScaledDown) {
    Canvas* c = canvas();
    image(c->transform(), {100, 200, 100, 200}, Color(1, 0, 0));
    // draw() always makes a full-size texture, so this test steps the player and renders by
    // itself.
    player.Step();
    Texture2D half(W / 2, H / 2);
    half.Fill(Grey);
    pass.Render(renderer, half);
    // At half size the red rectangle covers x 50 to 100 and y 100 to 200. The two grey samples
    // that follow sit 5 pixels outside its left and lower edges.
    EXPECT_TRUE(near(half.GetPixel32(75, 150), {255, 0, 0, 255}));
    EXPECT_TRUE(near(half.GetPixel32(45, 150), Grey));
    EXPECT_TRUE(near(half.GetPixel32(75, 95), Grey));
}

// A world-space canvas 1 m in front of a camera at the origin: 0.4 x 0.4 m, red.
class WorldCanvasTest : public UIRenderTest {
  public:
    // The base set-up must run first to fix the screen size. The camera keeps its default
    // transform at the origin, and the panel at z = 1 faces it.
    void SetUp() override {
        UIRenderTest::SetUp();
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = Camera::MainCameraTag;
        cam->AddComponent<Camera>()->fieldOfView = 60.0f;
        GameObject* panel = GameObject::Create("Panel", nullptr, true);
        panel->AddComponent<Canvas>()->SetRenderMode(Canvas::RenderMode::WorldSpace);
        // On a world-space canvas the size is in metres, not pixels.
        rectOf(*panel).SetSizeDelta({0.4f, 0.4f});
        panel->transform().SetPosition({0, 0, 1});
        auto* i = GameObject::Create("Face", &panel->transform(), true)->AddComponent<Image>();
        rectOf(i->gameObject()).SetSizeDelta({0.4f, 0.4f});
        i->color = Color(1, 0, 0);
        panelObject = panel;
    }
    // Kept so that a test can move the panel between draws.
    GameObject* panelObject = nullptr;
};

TEST_F(WorldCanvasTest, PanelsAreSeenThroughTheCameraAndHiddenByNearerWorld) {
    // Half of the panel's height on screen: 0.2 / tan(30 deg) * 200 px = 69 px.
    std::vector<float> depth(static_cast<size_t>(W) * H, std::numeric_limits<float>::infinity());
    // A wall at 0.5 m over the left half of the screen.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W / 2; ++x) depth[static_cast<size_t>(y) * W + x] = 0.5f;
    // The depth is stored row by row, at index y * W + x, in metres; infinity means nothing stands
    // there. The wall at 0.5 m is nearer than the panel at 1 m, so it must win on the left half.
    const UIRenderPass::WorldDepth world{W, H, depth};
    draw(&world);
    EXPECT_TRUE(near(at(130, 200), {255, 0, 0, 255}, 6));
    // Sixty pixels from the centre both ways is inside the 69 pixel half-size, while the next
    // sample, 80 to the right, is outside it.
    EXPECT_TRUE(near(at(100 + 60, 200 + 60), {255, 0, 0, 255}, 6));
    EXPECT_TRUE(near(at(100 + 80, 200), Grey)) << "beyond the panel's edge";
    // The mirror image of the red sample at (130, 200), so only the wall can account for the grey.
    EXPECT_TRUE(near(at(70, 200), Grey)) << "behind the wall";

    // Turned round behind the camera it shows nowhere.
    panelObject->transform().SetPosition({0, 0, -1});
    // Drawn without the depth, so the panel's position behind the camera is the only thing that
    // can keep it off the picture.
    draw();
    EXPECT_EQ(ink(0, 0, W, H), 0);
}

}  // namespace
