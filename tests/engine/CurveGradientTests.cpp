// Curves and colour gradients against hand-computed values.
#include <gtest/gtest.h>

#include "engine/ui/AnimationCurve.hpp"
#include "engine/ui/Gradient.hpp"

#include <cmath>
#include <utility>
#include <vector>

using namespace Halvorn::engine;

namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsOutsideItsKeys) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    // Flat ends make the curve 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const std::vector<std::pair<float, float>> easeCases{
        {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& [t, v] : easeCases) EXPECT_NEAR(ease.Evaluate(t), v, 1e-6f) << "ease " << t;
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-6f);

    AnimationCurve empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    empty.AddKey(1.0f, 2.0f);
    EXPECT_EQ(empty.Evaluate(-5.0f), 2.0f);  // one key: constant
    // AddKey returns the key's place in time order: time 0 goes in front and moves the key at time
    // 1 to index 1.
    EXPECT_EQ(empty.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(empty.AddKey(1.0f, 4.0f), 1);  // same time: replaced
    EXPECT_EQ(empty.length(), 2);
    EXPECT_NEAR(empty.Evaluate(0.5f), 2.0f, 1e-6f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::white());

    // The colour keys are given out of order on purpose: sorted, they run from red at 0 to blue at
    // 1, while alpha falls from 1 to 0. A quarter of the way, red and alpha are 0.75 and blue is
    // 0.25.
    g.SetKeys({{Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    const Color c = g.Evaluate(0.25f);
    EXPECT_NEAR(c.r, 0.75f, 1e-6f);
    EXPECT_NEAR(c.b, 0.25f, 1e-6f);
    EXPECT_NEAR(c.a, 0.75f, 1e-6f);
    EXPECT_EQ(g.Evaluate(7.0f), Color(0, 0, 1, 0));
    EXPECT_EQ(g.Evaluate(-1.0f), Color(1, 0, 0, 1));

    g.mode = Gradient::Mode::Fixed;
    // Fixed mode does not blend: 0.25 takes the key at 1, the next one, while exactly 0 takes the
    // key at 0.
    EXPECT_EQ(g.Evaluate(0.25f), Color(0, 0, 1, 0));
    EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 1));
}

}  // namespace
