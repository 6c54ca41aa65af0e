/*
 * Checks the drawing of tracker patterns from the bottom up: the colour constants, the seeded
 * draws, the placing of a dot in single precision, then whole 480 by 480 images. The generator in
 * PatternGenerator::rand is shared static state, so tests that call distribution or fillCircle
 * directly first install a freshly seeded one, and the order of the draws after that decides the
 * values. GeneratePattern is called without this step, and its output has to depend on the tracker
 * number alone. Expected values come from std::mt19937, from circles drawn through
 * PatternRasterizer and from double arithmetic.
 */
#include "rack/tracking/PatternGenerator.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "rack/tracking/PatternRasterizer.hpp"

namespace Halvorn::VazizuvIR {
namespace {

using Colors = PatternGenerator::TrackerColorSet;

constexpr Halvorn::engine::Color32 kBlack{0, 0, 0, 255};
constexpr Halvorn::engine::Color32 kWhite{255, 255, 255, 255};
constexpr Halvorn::engine::Color32 kLightBlue{72, 222, 250, 255};
constexpr Halvorn::engine::Color32 kDarkBlue{1, 93, 250, 255};
constexpr Halvorn::engine::Color32 kPurple{209, 122, 240, 255};

// Same size, format and wrap mode as a generated pattern, filled with opaque black, so that two
// drawings can be compared pixel by pixel.
Halvorn::engine::Texture2D blackTexture() {
    Halvorn::engine::Texture2D texture(480, 480, Halvorn::engine::TextureFormat::ARGB32, false);
    texture.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    texture.Fill(kBlack);
    return texture;
}

// The constants have to give these exact bytes, and for light blue the way back is checked too:
// the bytes must convert to a Color equal to the constant.
TEST(PatternGeneratorTest, ColoursStoreTheirExactBytes) {
    EXPECT_EQ(Colors::BLACK.ToColor32(), kBlack);
    EXPECT_EQ(Colors::WHITE.ToColor32(), kWhite);
    EXPECT_EQ(Colors::LIGHT_BLUE.ToColor32(), kLightBlue);
    EXPECT_EQ(Colors::DARK_BLUE.ToColor32(), kDarkBlue);
    EXPECT_EQ(Colors::PURPLE.ToColor32(), kPurple);
    EXPECT_EQ(Colors::LIGHT_BLUE, Halvorn::engine::Color::FromColor32(kLightBlue));
}

// Both generators start from one seed and stay in step because distribution takes one 32-bit
// output per call. The range 5 to 5 has a span of 1 and still uses up a draw; skipping it would
// shift the comparisons that follow. For 60 to 70 the span is 11, so an output of 25 would give 60
// + 25 % 11 = 63.
TEST(PatternGeneratorTest, DistributionIsOneDrawModuloTheInclusiveSpan) {
    PatternGenerator::rand = std::make_unique<MT19937>(123u);
    std::mt19937 reference(123u);
    struct Range {
        int min, max;
    };
    for (const Range range : {Range{60, 70}, Range{1, 360}, Range{1, 2}, Range{5, 5}, Range{-3, 3},
                              Range{0, 2147483647}}) {
        for (int i = 0; i < 50; ++i) {
            const uint32_t u = reference();
            // The 1 is added after the cast because the largest range has 2147483648 values, too
            // many for int but not for uint32_t. The remainder is then at most 2147483647 and fits
            // int again.
            const uint32_t span = static_cast<uint32_t>(range.max - range.min) + 1u;
            ASSERT_EQ(PatternGenerator::distribution(range.min, range.max),
                      range.min + static_cast<int>(u % span));
        }
    }
}

// The first bound and the first dot, from the draw order: bound, then r, angle and size per dot.
TEST(PatternGeneratorTest, FirstBoundAndFirstDotOfTrackersZeroAndSeven) {
    struct Case {
        uint32_t tracker;
        int bound, r, angle, size;
        PatternGenerator::Point centre;
    };
    // Tracker 0 draws r 68 and angle 174 degrees, and the dot lies at twice r from the middle: x =
    // 240 + 136 * cos is about 104.7 and rounds to 105, y = 240 + 136 * sin is about 254.2 and
    // rounds to 254.
    for (const Case& c :
         {Case{0, 70, 68, 174, 1, {105, 254}}, Case{7, 63, 74, 242, 2, {171, 109}}}) {
        SCOPED_TRACE(c.tracker);
        PatternGenerator::rand = std::make_unique<MT19937>(c.tracker);
        EXPECT_EQ(PatternGenerator::distribution(60, 70), c.bound);
        EXPECT_EQ(PatternGenerator::distribution(50, 120), c.r);
        EXPECT_EQ(PatternGenerator::distribution(1, 360), c.angle);
        EXPECT_EQ(PatternGenerator::distribution(1, 5), c.size);
        EXPECT_EQ(PatternGenerator::dotCentre(c.r, c.angle), c.centre);

        // The same dot drawn through fillCircle, against the circle drawn directly.
        PatternGenerator::rand = std::make_unique<MT19937>(c.tracker);
        // The generator was seeded again, so the bound has to be drawn and dropped first. Without
        // this call fillCircle would take the bound's output for r, and the later draws would
        // shift with it.
        PatternGenerator::distribution(60, 70);
        Halvorn::engine::Texture2D dot = blackTexture();
        PatternGenerator::fillCircle(dot, 50, 120, Colors::LIGHT_BLUE, 1, 5);
        Halvorn::engine::Texture2D expected = blackTexture();
        // The size drawn is doubled to get the radius in pixels, so tracker 0 with size 1 has a
        // circle of radius 2.
        PatternRasterizer::DrawFilledCircle(expected, c.centre.x, c.centre.y, 2 * c.size,
                                            kLightBlue);
        EXPECT_TRUE(std::ranges::equal(dot.GetPixels32(), expected.GetPixels32()));
    }
}

// Ties go to the even neighbour, so 240.5 gives 240 and 241.5 gives 242, and negative ties follow
// the same rule. Values just beside a tie, such as 240.49998 and 240.50002, go to the nearest
// integer.
TEST(PatternGeneratorTest, RoundsHalfToEven) {
    struct Case {
        float value;
        int expected;
    };
    for (const Case c :
         {Case{240.5f, 240}, Case{241.5f, 242}, Case{239.5f, 240}, Case{0.5f, 0}, Case{-0.5f, 0},
          Case{-1.5f, -2}, Case{-2.5f, -2}, Case{87.5f, 88}, Case{240.49998f, 240},
          Case{240.50002f, 241}, Case{-7.2f, -7}, Case{-7.7f, -8}, Case{480.0f, 480}}) {
        EXPECT_EQ(PatternGenerator::roundHalfToEven(c.value), c.expected) << c.value;
    }
    // Dot centres that fall exactly halfway in single precision.
    EXPECT_EQ(PatternGenerator::dotCentre(106, 44).x, 392);   // 392.5
    EXPECT_EQ(PatternGenerator::dotCentre(106, 134).y, 392);  // 392.5
    EXPECT_EQ(PatternGenerator::dotCentre(106, 224).x, 88);   // 87.5
}

// A float result rebuilt from exact double arithmetic: each single-precision step (product,
// quotient, sum) is computed exactly or correctly rounded in double, then rounded to float once.
float asFloat(double v) {
    return static_cast<float>(v);
}

// Repeats the dot formula for each angle and for r from 20 to 130, rounding to float after each
// step. Keeping the extra precision of double between steps could move a sum off or onto a tie and
// so shift a dot by a pixel.
TEST(PatternGeneratorTest, DotCentresUseSinglePrecisionStepByStep) {
    int halfway = 0;
    for (int a = 1; a <= 360; ++a) {
        const float theta = asFloat(asFloat(a * static_cast<double>(3.14159274f)) / 180.0);
        const float cosine = std::cos(theta);
        const float sine = std::sin(theta);
        // The libm's single-precision results, against correctly rounded ones: they may differ in
        // the last bit for a few angles, but never in a dot centre.
        const float exactCosine = asFloat(std::cos(static_cast<double>(theta)));
        const float exactSine = asFloat(std::sin(static_cast<double>(theta)));
        for (int r = 20; r <= 130; ++r) {
            // d is an integer of at most 260, so its product with a 24-bit float is exact in
            // double. asFloat then rounds once, just as a single-precision multiplication does.
            const double d = static_cast<double>(r + r);
            const float x = asFloat(asFloat(d * cosine) + 240.0);
            const float y = asFloat(asFloat(d * sine) + 240.0);
            const PatternGenerator::Point centre = PatternGenerator::dotCentre(r, a);
            ASSERT_EQ(centre.x, PatternGenerator::roundHalfToEven(x)) << "r " << r << " a " << a;
            ASSERT_EQ(centre.y, PatternGenerator::roundHalfToEven(y)) << "r " << r << " a " << a;
            ASSERT_EQ(centre.x,
                      PatternGenerator::roundHalfToEven(asFloat(asFloat(d * exactCosine) + 240.0)))
                << "r " << r << " a " << a;
            ASSERT_EQ(centre.y,
                      PatternGenerator::roundHalfToEven(asFloat(asFloat(d * exactSine) + 240.0)))
                << "r " << r << " a " << a;
            if (x - std::floor(x) == 0.5f) ++halfway;
            if (y - std::floor(y) == 0.5f) ++halfway;
        }
    }
    // The sweep meets three exact ties, as many as the 392.5, 392.5 and 87.5 cases in the rounding
    // test. Another count means that some step between theta and the sum came out differently.
    EXPECT_EQ(halfway, 3);
}

TEST(PatternGeneratorTest, PatternIsAnOpaqueClampedImageUploadedOnce) {
    const auto pattern = PatternGenerator::GeneratePattern(7);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->width(), 480);
    EXPECT_EQ(pattern->height(), 480);
    EXPECT_EQ(pattern->format(), Halvorn::engine::TextureFormat::ARGB32);
    EXPECT_FALSE(pattern->mipChain());
    EXPECT_EQ(pattern->wrapMode, Halvorn::engine::TextureWrapMode::Clamp);
    // One upload for the whole pattern: the dots are all drawn before the texture is sent, and no
    // change is left waiting afterwards.
    EXPECT_EQ(pattern->uploadCount(), 1);
    EXPECT_FALSE(pattern->dirty());
}

TEST(PatternGeneratorTest, OnlyTheFiveColoursAndBlackBeyondTheReachOfEveryDot) {
    // The farthest dot edge: white, distance 260 plus radius 12 (and a pixel of rounding).
    constexpr int kReach = 260 + 12 + 2;
    for (int tracker : {0, 7, 19}) {
        SCOPED_TRACE(tracker);
        const auto pattern = PatternGenerator::GeneratePattern(tracker);
        int counts[5] = {};
        for (int row = 0; row < 480; ++row) {
            for (int col = 0; col < 480; ++col) {
                const Halvorn::engine::Color32 p = pattern->GetPixel32(col, row);
                ASSERT_EQ(p.a, 255);
                const Halvorn::engine::Color32 palette[] = {kBlack, kWhite, kLightBlue, kDarkBlue,
                                                            kPurple};
                const auto* found = std::find(std::begin(palette), std::end(palette), p);
                ASSERT_NE(found, std::end(palette)) << col << "," << row;
                ++counts[found - std::begin(palette)];
                // Rows count from the bottom while drawing y runs the other way, hence 480 - row.
                // Along one axis a pixel is at most 240 from the middle, inside the reach of 274,
                // so the distance check below bears on the corners, which are up to about 339
                // away.
                const int dx = col - 240, dy = (480 - row) - 240;
                if (dx * dx + dy * dy > kReach * kReach) {
                    ASSERT_EQ(p, kBlack) << col << "," << row;
                }
            }
        }
        // Index 0 is black because the palette lists it first. More than 115200 of the 230400
        // pixels must stay black, and each of the four dot colours must show up at least once.
        EXPECT_GT(counts[0], 480 * 480 / 2);
        for (int i = 1; i < 5; ++i) EXPECT_GT(counts[i], 0) << i;
    }
}

// Pattern 0 is drawn twice in a row, so a generator state left over from the first call would show
// up as a difference in the second.
TEST(PatternGeneratorTest, SameSeedGivesIdenticalBytesAndDifferentSeedsDiffer) {
    const auto first = PatternGenerator::GeneratePattern(0);
    const auto again = PatternGenerator::GeneratePattern(0);
    const auto other = PatternGenerator::GeneratePattern(1);
    EXPECT_TRUE(std::ranges::equal(first->GetRawTextureData(), again->GetRawTextureData()));
    EXPECT_FALSE(std::ranges::equal(first->GetRawTextureData(), other->GetRawTextureData()));
}

// Each pattern of the batch must equal the one drawn alone, so no draws may run on from one
// element into the next. A count of zero or below gives an empty list.
TEST(PatternGeneratorTest, GeneratePatternsGivesElementIAsPatternI) {
    const auto patterns = PatternGenerator::GeneratePatterns(4);
    ASSERT_EQ(patterns.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::ranges::equal(patterns[static_cast<size_t>(i)]->GetRawTextureData(),
                                       PatternGenerator::GeneratePattern(i)->GetRawTextureData()))
            << i;
    }
    EXPECT_TRUE(PatternGenerator::GeneratePatterns(0).empty());
    EXPECT_TRUE(PatternGenerator::GeneratePatterns(-1).empty());
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
