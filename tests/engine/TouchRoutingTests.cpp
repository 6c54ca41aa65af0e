// Touches routed to the UI: the topmost raycast target decides, canvas groups block or let
// through, world-space panels are hit through the camera (and not from behind it), drags scroll
// a list and slide a slider, input fields take and lose the focus; rotated rectangles are hit
// where they are drawn and masks clip what can be hit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RectPlacement.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

RectTransform& rectOf(GameObject& o) {
    return *dynamic_cast<RectTransform*>(&o.transform());
}

// A 1080 x 2340 screen with an event system; helpers make canvases and buttons that record
// their clicks by name.
class TouchTest : public ::testing::Test {
  public:
    void SetUp() override {
        Screen::SetResolution(1080, 2340);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    Canvas* canvas(const std::string& name, int sortingOrder = 0) {
        auto* c = GameObject::Create(name, nullptr, true)->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    // A button with an image and a caption, centred at `at` (canvas units from the parent's
    // centre).
    Button* button(const std::string& name, Transform& parent, Vector2 at,
                   Vector2 size = {300, 120}) {
        GameObject* o = GameObject::Create(name, &parent, true);
        rectOf(*o).SetAnchoredPosition(at);
        rectOf(*o).SetSizeDelta(size);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.Subscribe([this, name] { clicks.push_back(name); });
        GameObject* caption = GameObject::Create("Label", &o->transform(), true);
        rectOf(*caption).SetAnchorMin({0, 0});
        rectOf(*caption).SetAnchorMax({1, 1});
        rectOf(*caption).SetSizeDelta({0, 0});
        caption->AddComponent<Text>()->SetText(name);
        return b;
    }

    void tap(Vector2 at) {
        Input::QueueTap(at);
        player.Step();
    }

    Player player;
    std::vector<std::string> clicks;
};

TEST_F(TouchTest, TheTopmostTargetTakesTheTap) {
    // Two overlapping buttons in one canvas: the later sibling is drawn over the first.
    Canvas* low = canvas("Low", 1);
    button("Under", low->transform(), {0, 0});
    button("Over", low->transform(), {100, 0});
    tap({540 + 100, 1170});
    tap({540 - 140, 1170});  // only the first one there
    EXPECT_THAT(clicks, ::testing::ElementsAre("Over", "Under"));

    // A canvas made earlier but sorted higher covers them; its caption (a graphic of the button's
    // own) takes the hit for its button.
    clicks.clear();
    Canvas* high = canvas("High", 5);
    std::swap(high->sortingOrder, low->sortingOrder);
    button("Modal", high->transform(), {0, 0}, {1000, 400});
    tap({540, 1170});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Over"));
    std::swap(high->sortingOrder, low->sortingOrder);
    tap({540, 1170});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Over", "Modal"));

    // An invisible raycast target still catches the tap; one that is not a target does not.
    clicks.clear();
    GameObject* shield = GameObject::Create("Shield", &high->transform(), true);
    rectOf(*shield).SetSizeDelta({2000, 3000});
    auto* shieldImage = shield->AddComponent<Image>();
    shieldImage->color = Color(0, 0, 0, 0);
    tap({540, 1170});
    EXPECT_TRUE(clicks.empty());
    shieldImage->raycastTarget = false;
    tap({540, 1170});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Modal"));
}

TEST_F(TouchTest, CanvasGroupsBlockOrLetTouchesThrough) {
    Canvas* c = canvas("Canvas");
    button("Below", c->transform(), {0, 0});
    GameObject* layer = GameObject::Create("Layer", &c->transform(), true);
    auto* group = layer->AddComponent<CanvasGroup>();
    Button* above = button("Above", layer->transform(), {0, 0});

    // Not interactable: the press stops at the button above, which does nothing with it.
    group->interactable = false;
    tap({540, 1170});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(above->currentSelectionState(), Selectable::SelectionState::Disabled);

    // Not blocking raycasts: the touch passes through to the button below.
    group->blocksRaycasts = false;
    tap({540, 1170});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Below"));

    // A disabled group counts as absent; an inactive layer is not hit at all.
    group->SetEnabled(false);
    tap({540, 1170});
    layer->SetActive(false);
    tap({540, 1170});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Below", "Above", "Below"));
}

TEST_F(TouchTest, APressIsClickedOnlyWhenReleasedOverItsControl) {
    Canvas* c = canvas("Canvas");
    Button* b = button("Button", c->transform(), {0, 0});
    Input::QueuePointerDown({540, 1170});
    player.Step();
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    Input::QueuePointerMove({540, 1500});
    player.Step();
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
    Input::QueuePointerUp({540, 1500});
    player.Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Normal);

    // Slid off and back on: still a click.
    Input::QueuePointerDown({540, 1170});
    Input::QueuePointerMove({540, 1500});
    Input::QueuePointerMove({560, 1180});
    Input::QueuePointerUp({560, 1180});
    player.Step();
    EXPECT_THAT(clicks, ::testing::ElementsAre("Button"));
}

TEST_F(TouchTest, WorldSpacePanelsAreHitThroughTheCamera) {
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = Camera::MainCameraTag;
    cam->AddComponent<Camera>();

    // A 0.2 m wide panel 1 m in front of the camera, a little to the right; 1 unit = 1 mm.
    Canvas* panel = canvas("Panel");
    panel->SetRenderMode(Canvas::RenderMode::WorldSpace);
    panel->worldCamera = cam->GetComponent<Camera>();
    RectTransform& root = rectOf(panel->gameObject());
    root.SetSizeDelta({200, 100});
    root.SetLocalPosition({0.1f, 0.0f, 1.0f});
    root.SetLocalScale({0.001f, 0.001f, 0.001f});
    button("Port", panel->transform(), {0, 0}, {100, 50});

    const Vector3 seen = cam->GetComponent<Camera>()->WorldToScreenPoint({0.1f, 0.0f, 1.0f});
    const Vector2 at{seen.x, seen.y};
    tap(at);
    tap(at + Vector2(0, 100));  // off the button (about 1.2 cm above it)
    EXPECT_THAT(clicks, ::testing::ElementsAre("Port"));

    // A screen canvas covers world-space panels.
    Canvas* hud = canvas("HUD");
    button("HUD Button", hud->transform(), {at.x - 540, at.y - 1170});
    tap(at);
    EXPECT_THAT(clicks, ::testing::ElementsAre("Port", "HUD Button"));
    hud->gameObject().SetActive(false);

    // The camera turned round: the panel is behind it. The ray through the same screen point
    // would meet the panel's plane only behind the camera, so nothing is hit.
    clicks.clear();
    cam->transform().SetLocalEulerAngles({0, 180, 0});
    const Vector2 mirrored{1080 - at.x, at.y};
    tap(at);
    tap(mirrored);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(EventSystem::ControlAt(mirrored), nullptr);
    Vector3 s;
    EXPECT_FALSE(RectPlacement::Of(root).LocalToScreenPoint({0, 0}, s));

    // The nearer of two panels under the point wins.
    cam->transform().SetLocalEulerAngles({0, 0, 0});
    Canvas* near = canvas("Near");
    near->SetRenderMode(Canvas::RenderMode::WorldSpace);
    RectTransform& nearRoot = rectOf(near->gameObject());
    nearRoot.SetSizeDelta({200, 100});
    nearRoot.SetLocalPosition({0.05f, 0.0f, 0.5f});
    nearRoot.SetLocalScale({0.001f, 0.001f, 0.001f});
    button("Near Port", near->transform(), {0, 0}, {200, 100});
    tap(at);
    EXPECT_THAT(clicks, ::testing::ElementsAre("Near Port"));
}

TEST_F(TouchTest, ADragScrollsTheListAndClipsItsRows) {
    // A 600 x 400 view at the screen's centre over a 600 x 1400 list of rows, 100 high each.
    Canvas* c = canvas("Canvas");
    GameObject* view = GameObject::Create("View", &c->transform(), true);
    rectOf(*view).SetSizeDelta({600, 400});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* list = GameObject::Create("List", &view->transform(), true);
    RectTransform& content = rectOf(*list);
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({0, 1});
    content.SetPivot({0, 1});
    content.SetSizeDelta({600, 1400});
    scroll->content = &content;
    for (int i = 0; i < 14; ++i) {
        Button* row = button("Row " + std::to_string(i), list->transform(),
                             {300, -50.0f - 100.0f * static_cast<float>(i)}, {600, 100});
        RectTransform& r = rectOf(row->gameObject());
        r.SetAnchorMin({0, 1});
        r.SetAnchorMax({0, 1});
    }
    std::vector<Vector2> positions;
    scroll->onValueChanged.Subscribe([&](Vector2 p) { positions.push_back(p); });
    player.Step();

    // The view's top edge is at y = 1370; row 5 (1370 - 550) lies below the view: clipped.
    EXPECT_EQ(EventSystem::ControlAt({540, 820}), nullptr);
    tap({540, 1320});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Row 0"));

    // Dragging up by 250 pixels moves the list up by 250 of its 1000 hidden units; the row that
    // was pressed is not clicked.
    clicks.clear();
    Input::QueuePointerDown({540, 1320});
    player.Step();
    for (float y = 1370; y <= 1570; y += 50) {
        Input::QueuePointerMove({540, y});
        player.Step();
    }
    Input::QueuePointerUp({540, 1570});
    player.Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    EXPECT_NEAR(content.anchoredPosition().y, 250.0f, 1e-2f);
    EXPECT_FALSE(positions.empty());
    // Row 2 now sits at the top of the view.
    tap({540, 1345});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Row 2"));

    // Dragging far past the end stops at the end.
    Input::QueuePointerDown({540, 1200});
    Input::QueuePointerMove({540, 1000});
    Input::QueuePointerMove({540, -3000});
    Input::QueuePointerUp({540, -3000});
    player.Step();
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(TouchTest, AMaskClipsWhatIsHitBelowIt) {
    // A 200 x 200 mask at the centre over a 600-wide button: only its middle third is reachable.
    Canvas* c = canvas("Canvas");
    GameObject* window = GameObject::Create("Window", &c->transform(), true);
    rectOf(*window).SetSizeDelta({200, 200});
    window->AddComponent<Mask>();
    Button* wide = button("Wide", window->transform(), {0, 0}, {600, 100});
    EXPECT_EQ(EventSystem::ControlAt({540 + 90, 1170}), wide);
    EXPECT_EQ(EventSystem::ControlAt({540 + 150, 1170}), nullptr);
    window->GetComponent<Mask>()->SetEnabled(false);
    EXPECT_EQ(EventSystem::ControlAt({540 + 150, 1170}), wide);
}

TEST_F(TouchTest, ASliderFollowsThePointerAlongItsDirection) {
    Canvas* c = canvas("Canvas");
    GameObject* o = GameObject::Create("Slider", &c->transform(), true);
    rectOf(*o).SetSizeDelta({800, 80});
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->maxValue = 10.0f;
    // The track runs from x = 140 to 940.
    Input::QueuePointerDown({340, 1170});
    player.Step();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
    Input::QueuePointerMove({740, 1200});
    Input::QueuePointerMove({2000, 1200});
    player.Step();
    EXPECT_EQ(slider->value(), 10.0f);
    Input::QueuePointerMove({740, 1200});
    Input::QueuePointerUp({740, 1200});
    player.Step();
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);

    // The other directions: a press a quarter of the way along from the left or the bottom.
    rectOf(*o).SetSizeDelta({800, 800});  // from (140, 770) to (940, 1570)
    const struct {
        Slider::Direction direction;
        float value;
    } cases[] = {{Slider::Direction::RightToLeft, 7.5f},
                 {Slider::Direction::BottomToTop, 2.5f},
                 {Slider::Direction::TopToBottom, 7.5f}};
    for (const auto& t : cases) {
        slider->direction = t.direction;
        tap({340, 970});
        EXPECT_NEAR(slider->value(), t.value, 1e-4f) << static_cast<int>(t.direction);
    }
}

TEST_F(TouchTest, InputFieldsTakeTheFocusOnATapAndLoseItOnATapElsewhere) {
    Canvas* c = canvas("Canvas");
    GameObject* o = GameObject::Create("Field", &c->transform(), true);
    rectOf(*o).SetSizeDelta({600, 100});
    rectOf(*o).SetAnchoredPosition({0, 300});
    o->AddComponent<Image>();
    auto* field = o->AddComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
    button("Elsewhere", c->transform(), {0, -300});

    tap({540, 1470});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(field->currentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_TRUE(field->TypeText("nas"));
    tap({540, 870});
    EXPECT_FALSE(field->isFocused());
    EXPECT_THAT(ended, ::testing::ElementsAre("nas"));
    EXPECT_THAT(clicks, ::testing::ElementsAre("Elsewhere"));

    // A field that does not take input does not get the focus.
    field->interactable = false;
    tap({540, 1470});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(TouchTest, RotatedRectanglesAreHitWhereTheyAreDrawn) {
    Canvas* c = canvas("Canvas");
    c->SetScaleFactor(2.0f);
    // 200 x 50 units, turned a quarter round: on screen 100 wide and 400 high.
    Button* b = button("Tall", c->transform(), {0, 0}, {200, 50});
    b->transform().SetLocalEulerAngles({0, 0, 90});
    const struct {
        Vector2 at;
        bool hit;
    } cases[] = {
        {{540, 1170 + 190}, true},  {{540, 1170 - 190}, true},  {{540 + 45, 1170}, true},
        {{540 + 150, 1170}, false}, {{540, 1170 + 210}, false}, {{540 - 60, 1170 + 10}, false},
    };
    for (const auto& t : cases)
        EXPECT_EQ(EventSystem::ControlAt(t.at) == b, t.hit) << t.at.x << ", " << t.at.y;
    const Rect bounds = RectPlacement::Of(rectOf(b->gameObject())).ScreenBounds();
    EXPECT_NEAR(bounds.width, 100.0f, 1e-3f);
    EXPECT_NEAR(bounds.height, 400.0f, 1e-3f);
}

}  // namespace
