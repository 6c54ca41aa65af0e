// The calibration bar, the colour slider, the found-border fade and the developer distance list,
// built from their templates.
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/AnimationCurve.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/CalibrationBar.hpp"
#include "rack/hud/CalibrationBarItem.hpp"
#include "rack/hud/ColorSlider.hpp"
#include "rack/hud/DebugCanvasManager.hpp"
#include "rack/hud/FadeFoundBorder.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::VazizuvIR::CalibrationBar;
using Halvorn::VazizuvIR::CalibrationBarItem;
using Halvorn::VazizuvIR::ColorSlider;
using Halvorn::VazizuvIR::DebugCanvasManager;
using Halvorn::VazizuvIR::FadeFoundBorder;
using Halvorn::VazizuvIR::HUDWidgetTemplates;

// Compares channel by channel within float rounding, so a failure names the channel that differs.
// The expected colours come from gradient evaluation, where an exact match of the whole colour
// would be too strict.
void expectColor(Halvorn::engine::Color actual, Halvorn::engine::Color expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// The expected rows follow value * 20 / (item + 1), capped at 1. That number picks the colour as
// it is, while the fill is raised to at least 0.5. At value 0.1, item 2 gives 0.1 * 20 / 3 = 2/3
// and item 3 gives 0.1 * 20 / 4 = 0.5.
TEST(CalibrationBarTest, EarlierItemsFillFaster) {
    Halvorn::engine::Player player;
    auto* bar = Halvorn::engine::Instantiate(HUDWidgetTemplates::CalibrationBarWidget(20))
                    ->GetComponent<CalibrationBar>();
    player.Step();
    // The rows below index items up to 19, so a shorter bar has to end the test here, before
    // calibrationBarItems is read.
    ASSERT_EQ(bar->numberOfBarItems, 20);

    struct Case {
        float value;
        int item;
        // Fill and colour part company once the share drops under a half: item 19 at value 0.05
        // has a share of 0.05, so it is coloured at 0.05 but filled to 0.5.
        float fill;  // also the gradient time, below 1
        float colourAt;
    };
    const Case cases[] = {
        // Nothing yet: every item half full, coloured at 0.
        {0.0f, 0, 0.5f, 0.0f},
        {0.0f, 19, 0.5f, 0.0f},
        // Item 0 is full at 0.05 (20 sections), item 1 then half.
        {0.05f, 0, 1.0f, 1.0f},
        {0.05f, 1, 0.5f, 0.5f},
        {0.05f, 19, 0.5f, 0.05f},
        {0.1f, 2, 2.0f / 3.0f, 2.0f / 3.0f},
        {0.1f, 3, 0.5f, 0.5f},
        {0.5f, 9, 1.0f, 1.0f},
        {0.5f, 19, 0.5f, 0.5f},
        // The last item is full at 1; the first one's fill stays at 1.
        {1.0f, 19, 1.0f, 1.0f},
        {1.0f, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " item " << c.item);
        bar->SplitBarItemsValues(c.value);
        CalibrationBarItem* item = bar->calibrationBarItems[static_cast<size_t>(c.item)];
        // Both halves of an item mirror each other, so the same fill and colour are expected on
        // the top and the bottom image.
        for (Halvorn::engine::Image* image : {item->topImage, item->bottomImage}) {
            EXPECT_FLOAT_EQ(image->fillAmount(), c.fill);
            expectColor(image->color, bar->ColorFromGradient(c.colourAt));
        }
    }

    // The scene's slider drives the bar.
    bar->mySlider->SetValue(0.05f);
    EXPECT_FLOAT_EQ(bar->calibrationBarItems[0]->topImage->fillAmount(), 1.0f);
    // The last row left both items full, so item 1 falling from 1 to 0.5 is what proves that the
    // slider's change reached the bar. Item 0 stays at 1 either way.
    EXPECT_FLOAT_EQ(bar->calibrationBarItems[1]->topImage->fillAmount(), 0.5f);
}

// The lower limit of a half belongs to UpdateValues alone. FillAmount passes its number on, and
// the images then hold it within 0 to 1. The item is put together by hand here, with no bar around
// it and no frame run.
TEST(CalibrationBarTest, ItemsShowAtLeastHalf) {
    Halvorn::engine::Player player;
    auto* item = Halvorn::engine::GameObject::Create("Item")->AddComponent<CalibrationBarItem>();
    item->topImage =
        Halvorn::engine::GameObject::Create("Top")->AddComponent<Halvorn::engine::Image>();
    item->bottomImage =
        Halvorn::engine::GameObject::Create("Bottom")->AddComponent<Halvorn::engine::Image>();
    // 0.2 lies below the limit and is shown as 0.5, while the colour handed in is applied
    // unchanged.
    item->UpdateValues(0.2f, Halvorn::engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(item->topImage->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(item->bottomImage->fillAmount(), 0.5f);
    expectColor(item->bottomImage->color, Halvorn::engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    // A direct fill is taken as it is (clamped by the images).
    item->FillAmount(0.2f);
    EXPECT_FLOAT_EQ(item->topImage->fillAmount(), 0.2f);
    // Over the top end: 3.0 comes back from the image as 1.
    item->FillAmount(3.0f);
    EXPECT_FLOAT_EQ(item->bottomImage->fillAmount(), 1.0f);
}

TEST(ColorSliderTest, ColourAtTheValueFillAtLeastHalf) {
    Halvorn::engine::Player player;
    auto* widget = Halvorn::engine::Instantiate(HUDWidgetTemplates::ColorSliderWidget())
                       ->GetComponent<ColorSlider>();
    struct Case {
        float value;
        float fill;
    };
    // At 0.2 the fill is lifted to 0.5 but the colour still comes from 0.2, so the two must be
    // worked out from the raw value separately. From a half upwards they use the same number.
    for (const Case& c : {Case{0.2f, 0.5f}, Case{0.7f, 0.7f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.value);
        widget->SliderValue(c.value);
        for (Halvorn::engine::Image* fill : {widget->topFill, widget->bottomFill}) {
            EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill);
            expectColor(fill->color, widget->gradient.Evaluate(c.value));
        }
    }
    // The gradient really changes along the way.
    EXPECT_NE(widget->ColorFromGradient(0.2f), widget->ColorFromGradient(0.7f));
    // The loop called SliderValue directly and ended at a fill of 1. Moving the slider itself has
    // to bring the fill down to 0.6, which shows that the two are connected.
    widget->mySlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(widget->topFill->fillAmount(), 0.6f);
}

// Frames of 1/64 s: the fade's times are exact.
constexpr float FadeDt = 1.0f / 64.0f;

// The player is a member, so it exists before the constructor body instantiates the border. The
// two pointers refer to objects in the scene, which the fixture does not delete.
struct FadeTest : ::testing::Test {
    FadeTest() {
        fade = Halvorn::engine::Instantiate(HUDWidgetTemplates::FoundBorder())
                   ->GetComponent<FadeFoundBorder>();
        border = fade->imageDetectedBorder;
        // A curve that starts above 0 and ends below 1.
        fade->animationCurve = Halvorn::engine::AnimationCurve::Linear(0.0f, 0.2f, 1.0f, 0.8f);
        // The curve is in place before this first frame, since a border that reaches it without a
        // curve gets a default one (see FadeCurveTest). The bounds 0.2 and 0.8 keep values from
        // the curve apart from the exact end values 0 and 1.
        player.Step(FadeDt);
    }
    Halvorn::engine::Player player;
    FadeFoundBorder* fade = nullptr;
    Halvorn::engine::Image* border = nullptr;
};

TEST_F(FadeTest, EachFadeFollowsTheCurveAndEndsExactly) {
    using Direction = FadeFoundBorder::Direction;
    for (Direction direction : {Direction::FadeIn, Direction::FadeOut}) {
        SCOPED_TRACE(static_cast<int>(direction));
        const double start = Halvorn::engine::Time::time();
        // The alpha is checked right after this call with no frame between, so the routine must
        // apply its first value as it starts: the curve at 0 gives 0.2 for a fade in, the curve at
        // 1 gives 0.8 for a fade out.
        fade->StartRoutine(fade->FadeCanvas(border, direction, 0.25f));
        float expected = direction == Direction::FadeIn ? 0.2f : 0.8f;
        EXPECT_FLOAT_EQ(border->color.a, expected);
        // A quarter second is 16 frames of 1/64 s. Frame 8 has p = 0.5, where the curve gives 0.5.
        // Frame 16 has p = 1, still a value from the curve: 0.8 when fading in, 0.2 when fading
        // out.
        for (int frame = 1; frame <= 16; ++frame) {
            player.Step(FadeDt);
            const float p = static_cast<float>((Halvorn::engine::Time::time() - start) / 0.25);
            expected = fade->animationCurve.Evaluate(direction == Direction::FadeIn ? p : 1 - p);
            EXPECT_FLOAT_EQ(border->color.a, expected) << "frame " << frame;
        }
        player.Step(FadeDt);
        // One frame after the curve has run out, the alpha jumps to the true end, from 0.8 to 1 or
        // from 0.2 to 0. The comparison is exact because the end is set, not computed.
        EXPECT_EQ(border->color.a, direction == Direction::FadeIn ? 1.0f : 0.0f);
        // The colour itself stays.
        EXPECT_FLOAT_EQ(border->color.b, 1.0f);
        EXPECT_FLOAT_EQ(border->color.g, 0.835f);
    }
}

TEST_F(FadeTest, FlashFadesInHoldsAndFadesOut) {
    fade->FadeFoundImageBorder();
    std::vector<float> alphas;
    std::vector<double> times;
    // 64 frames cover one second. Two fades of 17 frames and a hold of 16 need about 50 of them,
    // which leaves some at the end where the border must already be invisible.
    for (int i = 0; i < 64; ++i) {
        player.Step(FadeDt);
        alphas.push_back(border->color.a);
        times.push_back(Halvorn::engine::Time::time());
    }
    // The curve tops out at 0.8, so an alpha of exactly 1 cannot be a point on the fade in. It
    // marks the frame where that fade has finished.
    size_t firstFull = 0;
    while (firstFull < alphas.size() && alphas[firstFull] != 1.0f) ++firstFull;
    // If full alpha was never reached, firstFull equals the size, and the index reads below would
    // run past the end.
    ASSERT_LT(firstFull, alphas.size());
    size_t lastFull = firstFull;
    while (lastFull + 1 < alphas.size() && alphas[lastFull + 1] == 1.0f) ++lastFull;
    // Rising to exactly 1 after a quarter second, held for at least the hold time, then falling
    // to exactly 0.
    EXPECT_GE(times[firstFull] - times[0], 0.25);
    for (size_t i = 1; i < firstFull; ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
    EXPECT_GE(times[lastFull] - times[firstFull], 0.25 - 1e-9);
    // Starts two past the last full frame, so that both samples compared already belong to the
    // fade out.
    for (size_t i = lastFull + 2; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]);
    EXPECT_EQ(alphas.back(), 0.0f);
    EXPECT_LT(times.back() - times[0], 1.0);
}

TEST_F(FadeTest, DisablingStopsTheFade) {
    fade->FadeFoundImageBorder();
    // Four frames are a quarter of the fade in, so the alpha is caught partway up the curve. The
    // 64 frames that follow would be enough to finish the whole flash if the routine were still
    // running.
    player.StepFrames(4, FadeDt);
    const float frozen = border->color.a;
    fade->SetEnabled(false);
    player.StepFrames(64, FadeDt);
    EXPECT_EQ(border->color.a, frozen);
}

TEST(FadeCurveTest, WithoutACurveAnEaseInOutIsUsed) {
    Halvorn::engine::Player player;
    Halvorn::engine::LogCapture cap;
    auto* fade = Halvorn::engine::Instantiate(HUDWidgetTemplates::FoundBorder())
                     ->GetComponent<FadeFoundBorder>();
    // Takes the template's curve away before the first frame, which is when the missing curve is
    // noticed, logged and replaced.
    fade->animationCurve = Halvorn::engine::AnimationCurve();
    player.Step(FadeDt);
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Log,
                             "Animation curve not assigned: Create a default animation curve"));
    ASSERT_EQ(fade->animationCurve.length(), 2);
    EXPECT_FLOAT_EQ(fade->animationCurve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(fade->animationCurve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(fade->animationCurve.Evaluate(1.0f), 1.0f);
    // A straight line would also pass the three checks above. Lying below 0.1 at time 0.1 shows
    // the slow start of an ease.
    EXPECT_LT(fade->animationCurve.Evaluate(0.1f), 0.1f);

    // A fade of no length goes straight to its end.
    fade->StartRoutine(
        fade->FadeCanvas(fade->imageDetectedBorder, FadeFoundBorder::Direction::FadeIn, 0.0f));
    // No frame has run since the routine started, so with a length of 0 the end value must be set
    // without waiting, and without a progress divided by that length.
    EXPECT_EQ(fade->imageDetectedBorder->color.a, 1.0f);
}

TEST(DebugCanvasTest, ListsDistancesInInches) {
    struct Case {
        float metres;
        std::string text;
    };
    const Case cases[] = {
        {1.0f, "<b>tr-07: </b><color=#00D5FF>39.37</color> in\""},
        {0.5f, "<b>tr-07: </b><color=#00D5FF>19.685</color> in\""},
        {0.0f, "<b>tr-07: </b><color=#00D5FF>0</color> in\""},
    };
    // The distance goes in as metres and comes out as inches at 39.37 to the metre. Trailing zeros
    // are dropped, so half a metre reads 19.685 and zero reads plain 0.
    for (const Case& c : cases)
        EXPECT_EQ(DebugCanvasManager::DistTestResultText("tr-07", c.metres), c.text);

    Halvorn::engine::Player player;
    auto* debug = Halvorn::engine::Instantiate(HUDWidgetTemplates::DebugCanvas())
                      ->GetComponent<DebugCanvasManager>();
    auto texture = std::make_shared<Halvorn::engine::Texture2D>(4, 2);
    Halvorn::engine::GameObject* first = debug->appendDistTestResult(texture, "tr-07", 1.0f);
    Halvorn::engine::GameObject* second = debug->appendDistTestResult(texture, "tr-11", 2.0f);
    ASSERT_NE(first, nullptr);
    // Rows are added at the end, so the list keeps the order of the calls. The count is asserted
    // first because the child lookups below depend on it.
    ASSERT_EQ(debug->distContentTrans->childCount(), 2);
    EXPECT_EQ(debug->distContentTrans->GetChild(0), &first->transform());
    EXPECT_EQ(debug->distContentTrans->GetChild(1), &second->transform());

    auto* label = first->GetComponentInChildren<Halvorn::engine::Text>();
    EXPECT_EQ(label->text(), "<b>tr-07: </b><color=#00D5FF>39.37</color> in\"");
    // The markup is part of text() but not of plainText(), which is what a reader sees on the
    // label.
    EXPECT_EQ(label->plainText(), "tr-07: 39.37 in\"");
    EXPECT_EQ(second->GetComponentInChildren<Halvorn::engine::Text>()->text(),
              "<b>tr-11: </b><color=#00D5FF>78.74</color> in\"");
    // The row's first child holds the picture. Its sprite uses the very texture passed in, covers
    // all of its 4 by 2 pixels and has its pivot in the middle.
    const auto& sprite =
        first->transform().GetChild(0)->gameObject().GetComponent<Halvorn::engine::Image>()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect().width, 4.0f);
    EXPECT_EQ(sprite->rect().height, 2.0f);
    EXPECT_EQ(sprite->normalizedPivot(), (Halvorn::engine::Vector2{0.5f, 0.5f}));
}

TEST(DebugCanvasTest, FoldButtonTogglesTheAnimator) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* root =
        Halvorn::engine::Instantiate(HUDWidgetTemplates::DebugCanvas());
    auto* debug = root->GetComponent<DebugCanvasManager>();
    auto* animator = root->GetComponent<Halvorn::engine::Animator>();
    auto* fold = root->transform()
                     .Find(HUDWidgetTemplates::FoldButtonName)
                     ->gameObject()
                     .GetComponent<Halvorn::engine::Button>();
    // The animator needs a frame to enter its first state, which has to agree with debugFold being
    // true at the start.
    player.Step();
    EXPECT_TRUE(debug->debugFold);
    EXPECT_EQ(animator->currentStateName(), "Folded");

    ASSERT_TRUE(fold->Click());
    EXPECT_FALSE(debug->debugFold);
    // The click changes the flag and the animator's parameter at once. The state name follows only
    // when the next frame runs.
    EXPECT_FALSE(animator->GetBool("fold"));
    player.Step();
    EXPECT_EQ(animator->currentStateName(), "Unfolded");

    // Calling the method directly has the same effect as the button, so a second toggle leads back
    // to the folded state.
    debug->toogleDebugFold();
    EXPECT_TRUE(animator->GetBool("fold"));
    player.Step();
    EXPECT_EQ(animator->currentStateName(), "Folded");
}

}  // namespace
