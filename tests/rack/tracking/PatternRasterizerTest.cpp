/*
 * Checks the pixel rules of the rasterizer on a blank texture: single points, then lines, then
 * filled circles. Each case draws on a fresh texture, collects the pixels that differ from the
 * blank colour and compares them as a set, so a missing pixel and a stray one both fail. Drawing
 * coordinates count y from the top, while texture rows count from the bottom, and drawnPoints
 * converts between the two. Cases that touch an edge are compared in texture rows instead, because
 * clamping maps two coordinates onto one pixel there.
 */
#include "rack/tracking/PatternRasterizer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace Halvorn::VazizuvIR {
namespace {

// Fully transparent, so that it differs from kInk in each channel and a drawn pixel can't pass for
// a blank one.
constexpr Halvorn::engine::Color32 kUntouched{0, 0, 0, 0};
constexpr Halvorn::engine::Color32 kInk{255, 255, 255, 255};
constexpr int kSize = 480;

Halvorn::engine::Texture2D blankTexture() {
    Halvorn::engine::Texture2D texture(kSize, kSize, Halvorn::engine::TextureFormat::ARGB32, false);
    texture.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    texture.Fill(kUntouched);
    return texture;
}

// The (column, texture row) of every pixel that was drawn.
std::set<std::pair<int, int>> drawnPixels(const Halvorn::engine::Texture2D& texture) {
    std::set<std::pair<int, int>> drawn;
    for (int row = 0; row < texture.height(); ++row)
        for (int col = 0; col < texture.width(); ++col)
            if (texture.GetPixel32(col, row) != kUntouched) drawn.insert({col, row});
    return drawn;
}

// Drawn pixels away from the edges, given back in drawing coordinates (px, py = height - row).
std::set<std::pair<int, int>> drawnPoints(const Halvorn::engine::Texture2D& texture) {
    std::set<std::pair<int, int>> points;
    // Row 460 turns back into py = 20. Row 479 gives py = 1 even if the point was drawn at py = 0,
    // which is why callers keep away from the edges.
    for (const auto& [col, row] : drawnPixels(texture)) points.insert({col, kSize - row});
    return points;
}

using Points = std::set<std::pair<int, int>>;

// Coordinates from 0 to 480 inclusive are accepted, one more than there are pixels. The row is 480
// - py, so py = 20 lands on row 460, and py = 0 would give row 480 and is clamped to 479. Points
// at -1 or 481 are dropped, not clamped.
TEST(PatternRasterizerTest, PlotCountsRowsFromTheBottomSkipsOutsidePointsAndClampsTheEdges) {
    struct Case {
        int px, py;
        bool drawn;
        int column, row;  // texture row, counted from the bottom
    };
    const Case cases[] = {
        {10, 20, true, 10, 460},    {0, 480, true, 0, 0},
        {0, 1, true, 0, 479},        // the top row ...
        {0, 0, true, 0, 479},        // ... also receives py = 0, clamped
        {479, 200, true, 479, 280},  // the right-most column ...
        {480, 200, true, 479, 280},  // ... also receives px = 480, clamped
        {480, 0, true, 479, 479},   {-1, 200, false, 0, 0},
        {200, -1, false, 0, 0},     {481, 200, false, 0, 0},
        {200, 481, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ")");
        Halvorn::engine::Texture2D texture = blankTexture();
        PatternRasterizer::Plot(texture, c.px, c.py, kInk);
        if (c.drawn)
            EXPECT_THAT(drawnPixels(texture), testing::ElementsAre(std::pair{c.column, c.row}));
        else
            EXPECT_THAT(drawnPixels(texture), testing::IsEmpty());
    }
}

// The end left out is the right-hand one, not the second argument: 104 to 100 draws 100 to 103,
// the same as 100 to 104. A line whose ends coincide draws nothing. In the steep case x should
// rise by 0.4 per row, giving 100, 100.4, 100.8, 101.2 and 101.6, and the nearest columns are 100,
// 100, 101, 101 and 102.
TEST(PatternRasterizerTest, LinesLeaveOutTheirEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        Points expected;
    };
    const Case cases[] = {
        {100, 100, 104, 100, {{100, 100}, {101, 100}, {102, 100}, {103, 100}}},
        // Drawn from the left end whichever way the span is given.
        {104, 100, 100, 100, {{100, 100}, {101, 100}, {102, 100}, {103, 100}}},
        {100, 100, 100, 100, {}},
        {100, 100, 101, 100, {{100, 100}}},
        // Steep: x and y swap roles.
        {100, 100, 102, 105, {{100, 100}, {100, 101}, {101, 102}, {101, 103}, {102, 104}}},
        // Shallow with a falling y.
        {100, 100, 105, 98, {{100, 100}, {101, 100}, {102, 99}, {103, 99}, {104, 98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x0 << ", " << c.y0 << ") -> (" << c.x1 << ", " << c.y1 << ")");
        Halvorn::engine::Texture2D texture = blankTexture();
        PatternRasterizer::DrawLine(texture, c.x0, c.y0, c.x1, c.y1, kInk);
        EXPECT_EQ(drawnPoints(texture), c.expected);
    }
}

// Each row is a span from cx - ox to cx + ox - 1, so its width is even and a half-width of 0 draws
// nothing. Radius 1 therefore leaves two pixels in the middle row, and radius 2 has rows of 2, 4,
// 4, 4 and 2 pixels. Zero and negative radii draw nothing.
TEST(PatternRasterizerTest, FilledCirclesOfSmallRadii) {
    struct Case {
        int radius;
        Points expected;
    };
    const int cx = 200, cy = 300;
    const Case cases[] = {
        {-1, {}},
        {0, {}},
        {1, {{cx - 1, cy}, {cx, cy}}},
        {2,
         {{cx - 1, cy - 2},
          {cx, cy - 2},  //
          {cx - 2, cy - 1},
          {cx - 1, cy - 1},
          {cx, cy - 1},
          {cx + 1, cy - 1},  //
          {cx - 2, cy},
          {cx - 1, cy},
          {cx, cy},
          {cx + 1, cy},  //
          {cx - 2, cy + 1},
          {cx - 1, cy + 1},
          {cx, cy + 1},
          {cx + 1, cy + 1},  //
          {cx - 1, cy + 2},
          {cx, cy + 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Halvorn::engine::Texture2D texture = blankTexture();
        PatternRasterizer::DrawFilledCircle(texture, cx, cy, c.radius, kInk);
        EXPECT_EQ(drawnPoints(texture), c.expected);
    }
}

TEST(PatternRasterizerTest, LargerCircleIsSymmetricAroundItsHalfPixelCentre) {
    // Spans run from cx - ox to cx + ox - 1, so the disc is symmetric about cx - 0.5 and cy.
    Halvorn::engine::Texture2D texture = blankTexture();
    const int cx = 240, cy = 240, radius = 12;
    PatternRasterizer::DrawFilledCircle(texture, cx, cy, radius, kInk);
    const Points points = drawnPoints(texture);
    for (const auto& [x, y] : points) {
        // Mirroring about cx - 0.5 takes x to 2 * cx - 1 - x, so column 228 pairs with 251. Rows
        // mirror about cy itself, without the half pixel.
        EXPECT_TRUE(points.contains({2 * cx - 1 - x, y})) << x << "," << y;
        EXPECT_TRUE(points.contains({x, 2 * cy - y})) << x << "," << y;
        // Both sides are scaled by 4 to keep the half-pixel centre in integers. For x = 251 on the
        // middle row this is 23 * 23 = 529 against 4 * 13 * 13 = 676; the limit allows one pixel
        // beyond the radius.
        EXPECT_LE((2 * x + 1 - 2 * cx) * (2 * x + 1 - 2 * cx) + 4 * (y - cy) * (y - cy),
                  4 * (radius + 1) * (radius + 1));
    }
    EXPECT_TRUE(points.contains({cx - radius, cy}));
    EXPECT_TRUE(points.contains({cx + radius - 1, cy}));
    EXPECT_FALSE(points.contains({cx + radius, cy}));
    EXPECT_TRUE(points.contains({cx, cy + radius}));
    EXPECT_TRUE(points.contains({cx - 1, cy - radius}));
}

// With centre (479, 1) and radius 3 the spans reach px = 481 and the rows reach py = -2, past the
// right and the top edge. Wrapped pixels would appear at low columns or rows, so the lower limit
// of 475 on both catches them.
TEST(PatternRasterizerTest, CircleAcrossTheCornerIsCutAndClampedOntoTheEdges) {
    Halvorn::engine::Texture2D texture = blankTexture();
    PatternRasterizer::DrawFilledCircle(texture, 479, 1, 3, kInk);
    // Nothing wraps onto the opposite edges.
    for (const auto& [col, row] : drawnPixels(texture)) {
        EXPECT_GE(col, 475);
        EXPECT_GE(row, 475);
    }
    EXPECT_EQ(texture.GetPixel32(479, 479), kInk);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
