// Rect transform layout: sizes from anchors, offsets, and the placement of the object.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"

using namespace Halvorn::engine;

namespace {

class RectTransformTest : public ::testing::Test {
  protected:
    Player player;
    // The cast yields null if the object was given a plain Transform, so the last argument of
    // Create has to stay true here.
    RectTransform* make(const char* name, Transform* parent) {
        return dynamic_cast<RectTransform*>(&GameObject::Create(name, parent, true)->transform());
    }
};

TEST_F(RectTransformTest, SizeFollowsAnchorsAndOffsetsKeepTheOtherCorner) {
    Screen::SetResolution(1000, 2000);
    RectTransform* root = make("Root", nullptr);
    root->SetAnchorMin({0, 0});
    root->SetAnchorMax({1, 1});
    root->SetSizeDelta({0, 0});
    RectTransform* bar = make("Bar", root);
    bar->SetAnchorMin({0, 1});
    bar->SetAnchorMax({1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({-40, 200});
    // Width is the 1000 between the anchors minus 40; the anchors coincide vertically, so the
    // height is the 200 of the size delta alone.
    EXPECT_EQ(bar->size(), (Vector2{960, 200}));
    EXPECT_EQ(bar->offsetMax(), (Vector2{-20, 0}));
    // Moves only the lower-left corner: with offsetMax held at (-20, 0) the size delta becomes
    // (-30, 300), so the width is 1000 - 30 = 970.
    bar->SetOffsetMin({10, -300});
    EXPECT_EQ(bar->offsetMin(), (Vector2{10, -300}));
    EXPECT_EQ(bar->offsetMax(), (Vector2{-20, 0}));
    EXPECT_EQ(bar->size(), (Vector2{970, 300}));
}

TEST_F(RectTransformTest, LayoutPlacesTheObjectAndDirectPositionsMoveTheAnchoredPosition) {
    RectTransform* panel = make("Panel", nullptr);
    panel->SetSizeDelta({400, 300});  // centre pivot: the rect spans -200..200, -150..150
    RectTransform* port = make("Port", panel);
    port->SetAnchorMin({0, 1});
    port->SetAnchorMax({0, 1});  // upper-left corner of the panel
    port->SetAnchoredPosition({30, -20});
    // The anchor lies at (-200, 150) from the panel's centre; adding (30, -20) gives (-170, 130),
    // readable without a Step.
    EXPECT_FLOAT_EQ(port->localPosition().x, -170.0f);
    EXPECT_FLOAT_EQ(port->localPosition().y, 130.0f);

    port->SetLocalPosition({0, 0, 5});
    // Solved backwards: (0, 0) minus the anchor at (-200, 150).
    EXPECT_EQ(port->anchoredPosition(), (Vector2{200, -150}));
    EXPECT_FLOAT_EQ(port->localPosition().z, 5.0f);

    // A parent that grows moves its children in the next layout pass.
    panel->SetSizeDelta({600, 300});
    player.Step();
    // The corner is now at x = -300 and the anchored x of 200 is kept, giving -100.
    EXPECT_FLOAT_EQ(port->localPosition().x, -100.0f);
}

}  // namespace
