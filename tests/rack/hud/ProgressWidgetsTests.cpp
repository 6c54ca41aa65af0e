// The calibration bar, the colour slider, the found-border fade and the developer distance list,
// built from their templates.
#include <gtest/gtest.h>

#include "engine/AnimationCurve.hpp"
#include "engine/Animator.hpp"
#include "engine/Button.hpp"
#include "engine/Debug.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Player.hpp"
#include "engine/Slider.hpp"
#include "engine/Sprite.hpp"
#include "engine/Template.hpp"
#include "engine/Text.hpp"
#include "engine/Texture2D.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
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

void expectColor(engine::Color actual, engine::Color expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

TEST(CalibrationBarTest, EarlierItemsFillFaster) {
    engine::Player player;
    auto* bar = engine::Instantiate(HUDWidgetTemplates::CalibrationBarWidget(20))
                    ->GetComponent<CalibrationBar>();
    player.Step();
    ASSERT_EQ(bar->numberOfBarItems, 20);

    struct Case {
        float value;
        int item;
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
        for (engine::Image* image : {item->topImage, item->bottomImage}) {
            EXPECT_FLOAT_EQ(image->fillAmount(), c.fill);
            expectColor(image->color, bar->ColorFromGradient(c.colourAt));
        }
    }

    // The scene's slider drives the bar.
    bar->mySlider->SetValue(0.05f);
    EXPECT_FLOAT_EQ(bar->calibrationBarItems[0]->topImage->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(bar->calibrationBarItems[1]->topImage->fillAmount(), 0.5f);
}

TEST(CalibrationBarTest, ItemsShowAtLeastHalf) {
    engine::Player player;
    auto* item = engine::GameObject::Create("Item")->AddComponent<CalibrationBarItem>();
    item->topImage = engine::GameObject::Create("Top")->AddComponent<engine::Image>();
    item->bottomImage = engine::GameObject::Create("Bottom")->AddComponent<engine::Image>();
    item->UpdateValues(0.2f, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(item->topImage->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(item->bottomImage->fillAmount(), 0.5f);
    expectColor(item->bottomImage->color, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    // A direct fill is taken as it is (clamped by the images).
    item->FillAmount(0.2f);
    EXPECT_FLOAT_EQ(item->topImage->fillAmount(), 0.2f);
    item->FillAmount(3.0f);
    EXPECT_FLOAT_EQ(item->bottomImage->fillAmount(), 1.0f);
}

TEST(ColorSliderTest, ColourAtTheValueFillAtLeastHalf) {
    engine::Player player;
    auto* widget =
        engine::Instantiate(HUDWidgetTemplates::ColorSliderWidget())->GetComponent<ColorSlider>();
    struct Case {
        float value;
        float fill;
    };
    for (const Case& c : {Case{0.2f, 0.5f}, Case{0.7f, 0.7f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.value);
        widget->SliderValue(c.value);
        for (engine::Image* fill : {widget->topFill, widget->bottomFill}) {
            EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill);
            expectColor(fill->color, widget->gradient.Evaluate(c.value));
        }
    }
    // The gradient really changes along the way.
    EXPECT_NE(widget->ColorFromGradient(0.2f), widget->ColorFromGradient(0.7f));
    widget->mySlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(widget->topFill->fillAmount(), 0.6f);
}

// Frames of 1/64 s: the fade's times are exact.
constexpr float FadeDt = 1.0f / 64.0f;

struct FadeTest : ::testing::Test {
    FadeTest() {
        fade =
            engine::Instantiate(HUDWidgetTemplates::FoundBorder())->GetComponent<FadeFoundBorder>();
        border = fade->imageDetectedBorder;
        // A curve that starts above 0 and ends below 1.
        fade->animationCurve = engine::AnimationCurve::Linear(0.0f, 0.2f, 1.0f, 0.8f);
        player.Step(FadeDt);
    }
    engine::Player player;
    FadeFoundBorder* fade = nullptr;
    engine::Image* border = nullptr;
};

TEST_F(FadeTest, EachFadeFollowsTheCurveAndEndsExactly) {
    using Direction = FadeFoundBorder::Direction;
    for (Direction direction : {Direction::FadeIn, Direction::FadeOut}) {
        SCOPED_TRACE(static_cast<int>(direction));
        const double start = engine::Time::time();
        fade->StartRoutine(fade->FadeCanvas(border, direction, 0.25f));
        float expected = direction == Direction::FadeIn ? 0.2f : 0.8f;
        EXPECT_FLOAT_EQ(border->color.a, expected);
        for (int frame = 1; frame <= 16; ++frame) {
            player.Step(FadeDt);
            const float p = static_cast<float>((engine::Time::time() - start) / 0.25);
            expected = fade->animationCurve.Evaluate(direction == Direction::FadeIn ? p : 1 - p);
            EXPECT_FLOAT_EQ(border->color.a, expected) << "frame " << frame;
        }
        player.Step(FadeDt);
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
    for (int i = 0; i < 64; ++i) {
        player.Step(FadeDt);
        alphas.push_back(border->color.a);
        times.push_back(engine::Time::time());
    }
    size_t firstFull = 0;
    while (firstFull < alphas.size() && alphas[firstFull] != 1.0f) ++firstFull;
    ASSERT_LT(firstFull, alphas.size());
    size_t lastFull = firstFull;
    while (lastFull + 1 < alphas.size() && alphas[lastFull + 1] == 1.0f) ++lastFull;
    // Rising to exactly 1 after a quarter second, held for at least the hold time, then falling
    // to exactly 0.
    EXPECT_GE(times[firstFull] - times[0], 0.25);
    for (size_t i = 1; i < firstFull; ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
    EXPECT_GE(times[lastFull] - times[firstFull], 0.25 - 1e-9);
    for (size_t i = lastFull + 2; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]);
    EXPECT_EQ(alphas.back(), 0.0f);
    EXPECT_LT(times.back() - times[0], 1.0);
}

TEST_F(FadeTest, DisablingStopsTheFade) {
    fade->FadeFoundImageBorder();
    player.StepFrames(4, FadeDt);
    const float frozen = border->color.a;
    fade->SetEnabled(false);
    player.StepFrames(64, FadeDt);
    EXPECT_EQ(border->color.a, frozen);
}

TEST(FadeCurveTest, WithoutACurveAnEaseInOutIsUsed) {
    engine::Player player;
    engine::LogCapture cap;
    auto* fade =
        engine::Instantiate(HUDWidgetTemplates::FoundBorder())->GetComponent<FadeFoundBorder>();
    fade->animationCurve = engine::AnimationCurve();
    player.Step(FadeDt);
    EXPECT_TRUE(cap.contains(engine::LogLevel::Log,
                             "Animation curve not assigned: Create a default animation curve"));
    ASSERT_EQ(fade->animationCurve.length(), 2);
    EXPECT_FLOAT_EQ(fade->animationCurve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(fade->animationCurve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(fade->animationCurve.Evaluate(1.0f), 1.0f);
    EXPECT_LT(fade->animationCurve.Evaluate(0.1f), 0.1f);

    // A fade of no length goes straight to its end.
    fade->StartRoutine(
        fade->FadeCanvas(fade->imageDetectedBorder, FadeFoundBorder::Direction::FadeIn, 0.0f));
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
    for (const Case& c : cases)
        EXPECT_EQ(DebugCanvasManager::DistTestResultText("tr-07", c.metres), c.text);

    engine::Player player;
    auto* debug =
        engine::Instantiate(HUDWidgetTemplates::DebugCanvas())->GetComponent<DebugCanvasManager>();
    auto texture = std::make_shared<engine::Texture2D>(4, 2);
    engine::GameObject* first = debug->appendDistTestResult(texture, "tr-07", 1.0f);
    engine::GameObject* second = debug->appendDistTestResult(texture, "tr-11", 2.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(debug->distContentTrans->childCount(), 2);
    EXPECT_EQ(debug->distContentTrans->GetChild(0), &first->transform());
    EXPECT_EQ(debug->distContentTrans->GetChild(1), &second->transform());

    auto* label = first->GetComponentInChildren<engine::Text>();
    EXPECT_EQ(label->text(), "<b>tr-07: </b><color=#00D5FF>39.37</color> in\"");
    EXPECT_EQ(label->plainText(), "tr-07: 39.37 in\"");
    EXPECT_EQ(second->GetComponentInChildren<engine::Text>()->text(),
              "<b>tr-11: </b><color=#00D5FF>78.74</color> in\"");
    const auto& sprite =
        first->transform().GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect().width, 4.0f);
    EXPECT_EQ(sprite->rect().height, 2.0f);
    EXPECT_EQ(sprite->normalizedPivot(), (engine::Vector2{0.5f, 0.5f}));
}

TEST(DebugCanvasTest, FoldButtonTogglesTheAnimator) {
    engine::Player player;
    engine::GameObject* root = engine::Instantiate(HUDWidgetTemplates::DebugCanvas());
    auto* debug = root->GetComponent<DebugCanvasManager>();
    auto* animator = root->GetComponent<engine::Animator>();
    auto* fold = root->transform()
                     .Find(HUDWidgetTemplates::FoldButtonName)
                     ->gameObject()
                     .GetComponent<engine::Button>();
    player.Step();
    EXPECT_TRUE(debug->debugFold);
    EXPECT_EQ(animator->currentStateName(), "Folded");

    ASSERT_TRUE(fold->Click());
    EXPECT_FALSE(debug->debugFold);
    EXPECT_FALSE(animator->GetBool("fold"));
    player.Step();
    EXPECT_EQ(animator->currentStateName(), "Unfolded");

    debug->toogleDebugFold();
    EXPECT_TRUE(animator->GetBool("fold"));
    player.Step();
    EXPECT_EQ(animator->currentStateName(), "Folded");
}

}  // namespace
