// Centre crop, resize and tensor layout of the image-to-tensor step, on images small enough to
// check every value.
#include <gtest/gtest.h>

#include "ap/ImageToTensor.hpp"
#include "ap/TextureResizer.hpp"
#include "engine/core/Texture2D.hpp"

#include <vector>

namespace {

using Halvorn::AP_RF_AR::AspectMode;
using Halvorn::AP_RF_AR::ImageToTensor;
using Halvorn::AP_RF_AR::TextureResizer;

// A texture whose pixel (x, y) (y from the bottom) holds r = x, g = y, b = 100 + 10x + y and
// a = 255 - x.
Halvorn::engine::Texture2D coordinates(int width, int height) {
    Halvorn::engine::Texture2D tex(width, height);
    tex.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tex.SetPixel32(x, y,
                           {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                            static_cast<uint8_t>(100 + 10 * x + y), static_cast<uint8_t>(255 - x)});
    return tex;
}

TEST(TextureResizer, FillTakesTheCentreAtTheTargetAspect) {
    struct Case {
        int sw, sh, tw, th;
        Halvorn::engine::Rect expected;
    };
    const Case cases[] = {
        {8, 4, 4, 4, {0.25f, 0.0f, 0.5f, 1.0f}},            // wider: middle half of the width
        {4, 8, 4, 4, {0.0f, 0.25f, 1.0f, 0.5f}},            // taller: middle half of the height
        {4, 4, 4, 4, {0.0f, 0.0f, 1.0f, 1.0f}},             // same aspect: everything
        {1920, 1440, 64, 64, {0.125f, 0.0f, 0.75f, 1.0f}},  // a 4:3 camera frame
        {1440, 1920, 64, 64, {0.0f, 0.125f, 1.0f, 0.75f}},
        {6, 6, 6, 2, {0.0f, 1.0f / 3.0f, 1.0f, 1.0f / 3.0f}},  // to a wide target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th);
        const Halvorn::engine::Rect r =
            TextureResizer::SourceRect(c.sw, c.sh, c.tw, c.th, AspectMode::Fill);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
    EXPECT_EQ(TextureResizer::SourceRect(8, 4, 4, 4, AspectMode::Stretch),
              Halvorn::engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST(ImageToTensor, CropKeepsTheCentralPixelsExactlyWithTheTopRowFirst) {
    ImageToTensor step(4, 4, 3);
    step.ToTensor(coordinates(8, 4));  // columns 2..5 are kept
    const auto t = step.inputBuffer();
    ASSERT_EQ(t.size(), 4u * 4u * 3u);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " col " << col);
            const int x = col + 2;
            const int y = 3 - row;  // tensor row 0 is the image's top row
            const size_t i = static_cast<size_t>((row * 4 + col) * 3);
            EXPECT_EQ(t[i + 0], x);
            EXPECT_EQ(t[i + 1], y);
            EXPECT_EQ(t[i + 2], 100 + 10 * x + y);
        }
    }

    ImageToTensor tall(2, 2, 3);
    tall.ToTensor(coordinates(2, 6));  // rows 2 and 3 are kept
    const std::vector<uint8_t> expected = {
        0, 3, 103, 1, 3, 113,  // top row: y = 3
        0, 2, 102, 1, 2, 112,  // then y = 2
    };
    EXPECT_EQ(std::vector<uint8_t>(tall.inputBuffer().begin(), tall.inputBuffer().end()), expected);
}

TEST(ImageToTensor, HalvingAveragesEachTwoByTwoBlock) {
    Halvorn::engine::Texture2D tex(4, 4);
    tex.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    // Block values chosen so that the bilinear averages are whole numbers.
    const uint8_t v[4][4] = {{10, 20, 100, 100}, {30, 40, 100, 100}, {0, 0, 7, 9}, {0, 0, 11, 13}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex.SetPixel32(x, y, {v[y][x], v[y][x], v[y][x], 255});
    ImageToTensor step(2, 2, 3);
    step.ToTensor(tex);
    const auto t = step.inputBuffer();
    // Tensor rows from the top: texture rows 2..3 first.
    const uint8_t expected[2][2] = {{0, 10}, {25, 100}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(t[static_cast<size_t>((row * 2 + col) * 3 + c)], expected[row][col])
                    << row << "," << col;
}

TEST(ImageToTensor, SameSizeCopiesAndReusesItsImages) {
    ImageToTensor step(3, 2, 3);
    const Halvorn::engine::Texture2D tex = coordinates(3, 2);
    step.ToTensor(tex);
    const Halvorn::engine::Texture2D* readback = step.resizedImage();
    ASSERT_NE(readback, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(readback->GetPixel32(x, y), tex.GetPixel32(x, y));
    step.ToTensor(coordinates(30, 20));
    EXPECT_EQ(step.resizedImage(), readback);
    EXPECT_EQ(step.inputBuffer().size(), 18u);
}

}  // namespace
