#include "engine/core/Graphics.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Halvorn::engine {
namespace {

// Distinct pixels; the bottom row differs from every other.
Texture2D makeTexture(int width, int height) {
    Texture2D tex(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tex.SetPixel32(x, y,
                           {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(40 * y),
                            static_cast<uint8_t>(x + y), static_cast<uint8_t>(200 + y)});
    return tex;
}

std::vector<Color32> rowOf(const RenderTexture& rt, int y) {
    std::vector<Color32> row;
    for (int x = 0; x < rt.width(); ++x) row.push_back(rt.GetPixel32(x, y));
    return row;
}

TEST(RenderTexture, HoldsPixelsOfItsInitialColourBetweenCreateAndRelease) {
    RenderTexture rt(4, 3);
    EXPECT_FALSE(rt.IsCreated());
    EXPECT_TRUE(rt.pixels().empty());
    ASSERT_TRUE(rt.Create());
    ASSERT_EQ(rt.pixels().size(), 12u);
    for (const Color32 p : rt.pixels()) EXPECT_EQ(p, (Color32{0, 0, 0, 0}));

    rt.pixels()[5] = {1, 2, 3, 4};
    ASSERT_TRUE(rt.Create());  // a second Create keeps the content
    EXPECT_EQ(rt.GetPixel32(1, 1), (Color32{1, 2, 3, 4}));

    rt.Release();
    EXPECT_FALSE(rt.IsCreated());
    EXPECT_TRUE(rt.pixels().empty());

    RenderTexture opaque(2, 2, Color32{0, 0, 0, 255});
    opaque.Create();
    for (const Color32 p : opaque.pixels()) EXPECT_EQ(p, (Color32{0, 0, 0, 255}));
}

TEST(Graphics, CopiesAndBlitsOfEqualSizeAreExactWithRowsKept) {
    const Texture2D tex = makeTexture(5, 4);
    RenderTexture copied(5, 4), blitted(5, 4);
    ASSERT_TRUE(Graphics::CopyTexture(tex, copied));
    Graphics::Blit(tex, blitted);
    for (const RenderTexture* rt : {&copied, &blitted}) {
        ASSERT_TRUE(rt->IsCreated());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) ASSERT_EQ(rt->GetPixel32(x, y), tex.GetPixel32(x, y));
    }

    RenderTexture other(4, 5);
    EXPECT_FALSE(Graphics::CopyTexture(tex, other));
    EXPECT_FALSE(other.IsCreated());
}

TEST(Graphics, HalfSizeBlitAveragesEachTwoByTwoBlock) {
    Texture2D tex(4, 2);
    tex.SetPixels32(std::vector<Color32>{{0, 0, 0, 0},
                                         {100, 0, 0, 0},
                                         {10, 10, 10, 10},
                                         {10, 10, 10, 10},
                                         {0, 200, 0, 0},
                                         {100, 200, 0, 0},
                                         {30, 30, 30, 30},
                                         {50, 50, 50, 50}});
    RenderTexture rt(2, 1);
    Graphics::Blit(tex, rt);
    EXPECT_EQ(rt.GetPixel32(0, 0), (Color32{50, 100, 0, 0}));
    EXPECT_EQ(rt.GetPixel32(1, 0), (Color32{25, 25, 25, 25}));
}

TEST(Graphics, ScaleAndOffsetSelectAPartOfTheSource) {
    // Keep the middle half of the columns and the top half of the rows of an 8 x 4 texture.
    const Texture2D tex = makeTexture(8, 4);
    RenderTexture rt(4, 2);
    Graphics::Blit(tex, rt, Vector2(0.5f, 0.5f), Vector2(0.25f, 0.5f));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rt.GetPixel32(x, y), tex.GetPixel32(x + 2, y + 2)) << x << "," << y;
}

TEST(Graphics, UpscalingFollowsTheSourceWrapMode) {
    // Two pixels stretched over four: the outer halves sample beyond the texel centres.
    Texture2D tex(2, 1);
    tex.SetPixel32(0, 0, {0, 0, 0, 255});
    tex.SetPixel32(1, 0, {200, 200, 200, 255});
    RenderTexture rt(4, 1);

    tex.wrapMode = TextureWrapMode::Clamp;
    Graphics::Blit(tex, rt);
    EXPECT_EQ(rowOf(rt, 0),
              (std::vector<Color32>{
                  {0, 0, 0, 255}, {50, 50, 50, 255}, {150, 150, 150, 255}, {200, 200, 200, 255}}));

    tex.wrapMode = TextureWrapMode::Repeat;
    Graphics::Blit(tex, rt);
    EXPECT_EQ(
        rowOf(rt, 0),
        (std::vector<Color32>{
            {50, 50, 50, 255}, {50, 50, 50, 255}, {150, 150, 150, 255}, {150, 150, 150, 255}}));
}

TEST(Graphics, ReadPixelsBringsTheTargetBack) {
    const Texture2D tex = makeTexture(6, 3);
    RenderTexture rt(6, 3);
    Graphics::Blit(tex, rt);
    Texture2D back(6, 3);
    ASSERT_TRUE(Graphics::ReadPixels(rt, back));
    const auto a = back.GetPixels32();
    const auto e = tex.GetPixels32();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), e.begin()));
    EXPECT_TRUE(back.dirty());

    Texture2D wrongSize(3, 6);
    EXPECT_FALSE(Graphics::ReadPixels(rt, wrongSize));
    RenderTexture empty(6, 3);
    EXPECT_FALSE(Graphics::ReadPixels(empty, back));
}

}  // namespace
}  // namespace Halvorn::engine
