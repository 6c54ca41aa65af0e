/*
 * Checks which part of a texture a sprite covers, how its pivot and size are derived, and what
 * Sprite::Create rejects. A sprite is built from a shared texture, a rectangle in pixels, a pivot
 * as a fraction of that rectangle and a pixels-per-unit scale; the invalid inputs tried here give
 * null and one logged error. The last test feeds Create a texture that has been through PNG and
 * Base64 and back.
 */
#include "engine/ui/Sprite.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/platform/Base64.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Halvorn::engine {
namespace {

TEST(Sprite, CoversTheGivenRectangleOfASharedTexture) {
    auto tex = std::make_shared<Texture2D>(64, 32);
    const auto sprite = Sprite::Create(tex, Rect(16, 8, 32, 16), Vector2(0.25f, 1.0f), 50.0f);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), tex);
    EXPECT_EQ(sprite->rect(), Rect(16, 8, 32, 16));
    EXPECT_EQ(sprite->normalizedPivot(), Vector2(0.25f, 1.0f));
    // In pixels from the rectangle's corner, not the texture's: 0.25 * 32 = 8 and 1 * 16 = 16.
    EXPECT_EQ(sprite->pivot(), Vector2(8.0f, 16.0f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 50.0f);
    // Pixels divided by pixels per unit: 32 / 50 = 0.64 and 16 / 50 = 0.32.
    EXPECT_EQ(sprite->size(), Vector2(0.64f, 0.32f));
}

TEST(Sprite, WholeTextureFormHasACentredPivotAndHundredPixelsPerUnit) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    const auto sprite = Sprite::Create(tex);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 200, 100));
    EXPECT_EQ(sprite->normalizedPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->size(), Vector2(2.0f, 1.0f));
}

TEST(Sprite, RefusesWhatCannotBeDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto tex = std::make_shared<Texture2D>(8, 8);
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        Rect rect;
        Vector2 pivot;
        float ppu;
    };
    // Each row breaks one rule. The one that leaves at the top starts inside but ends at 4 + 5 = 9
    // in a texture 8 high. Comparisons with NaN are false, so a plain range test such as x < 0
    // would not catch those rows.
    const std::vector<Case> cases = {
        {"no texture", nullptr, Rect(0, 0, 8, 8), {0.5f, 0.5f}, 100},
        {"wider than the texture", tex, Rect(0, 0, 9, 8), {0.5f, 0.5f}, 100},
        {"leaves at the top", tex, Rect(0, 4, 8, 5), {0.5f, 0.5f}, 100},
        {"negative corner", tex, Rect(-1, 0, 4, 4), {0.5f, 0.5f}, 100},
        {"empty", tex, Rect(2, 2, 0, 4), {0.5f, 0.5f}, 100},
        {"not a number", tex, Rect(nan, 0, 4, 4), {0.5f, 0.5f}, 100},
        {"zero pixels per unit", tex, Rect(0, 0, 8, 8), {0.5f, 0.5f}, 0},
        {"negative pixels per unit", tex, Rect(0, 0, 8, 8), {0.5f, 0.5f}, -100},
        {"pivot not a number", tex, Rect(0, 0, 8, 8), {nan, 0.5f}, 100},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so that the count of one covers that case alone.
        LogCapture log;
        EXPECT_EQ(Sprite::Create(c.texture, c.rect, c.pivot, c.ppu), nullptr) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << c.name;
    }
}

TEST(Sprite, FromBase64PngPicture) {
    Texture2D source(3, 2);
    source.SetPixel32(0, 0, {255, 0, 0, 255});
    source.SetPixel32(2, 1, {0, 0, 255, 128});
    const std::string text = Base64::Encode(ImageConversion::EncodeToPNG(source));

    const auto bytes = Base64::Decode(text);
    ASSERT_TRUE(bytes.has_value());
    // The 2 x 2 size does not last: LoadImage gives the texture the picture's 3 x 2.
    auto tex = std::make_shared<Texture2D>(2, 2);
    ASSERT_TRUE(ImageConversion::LoadImage(*tex, *bytes));
    const auto sprite = Sprite::Create(tex);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(sprite->texture()->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(sprite->texture()->GetPixel32(2, 1), (Color32{0, 0, 255, 128}));
}

}  // namespace
}  // namespace Halvorn::engine
