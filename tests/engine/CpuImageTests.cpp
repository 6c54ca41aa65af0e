/*
 * Converts small in-memory camera images to raw bytes and checks cropping, scaling, mirroring,
 * channel order and refusals. The pixel colours encode their positions, and the expected bytes are
 * built by the same helper, so a test case only lists which pixels should appear in which order.
 * Scaling repeats or drops whole pixels and does not blend them. The last test publishes frames
 * through an installed backend, acquires an image inside the frame event and converts it after a
 * newer frame has replaced the one it came from.
 */
#include "engine/platform/MemoryCameraFrames.hpp"
#include "engine/platform/MemoryCpuImage.hpp"
#include "engine/platform/ScopedBackend.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Halvorn::engine {
namespace {

// 3 x 2 pixels, first row first; pixel (x, y) carries v = 10 * y + x in every channel, each
// channel differently, so that a swapped row, column or channel shows.
Color32 pixel(int v) {
    // The largest v used is 12, so no channel leaves 0..255. Pixel (2, 1) has v = 12 and becomes
    // (12, 112, 188, 13).
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(100 + v), static_cast<uint8_t>(200 - v),
            static_cast<uint8_t>(v + 1)};
}

std::shared_ptr<const std::vector<Color32>> makePixels() {
    auto pixels = std::make_shared<std::vector<Color32>>();
    // The row loop is on the outside because the image expects row after row: 0, 1, 2, then 10,
    // 11, 12.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) pixels->push_back(pixel(10 * y + x));
    return pixels;
}

std::vector<uint8_t> rgbaOf(const std::vector<int>& values) {
    std::vector<uint8_t> out;
    for (int v : values) {
        const Color32 c = pixel(v);
        out.insert(out.end(), {c.r, c.g, c.b, c.a});
    }
    return out;
}

TEST(CpuImageTest, ConvertsToRgbaInImageRowOrderWithOptionalMirroring) {
    using T = CpuImageTransformation;
    struct Case {
        const char* what;
        RectInt input;
        int outW, outH;
        T transformation;
        std::vector<int> expected;  // pixel values in output order
    };
    // Mirroring works inside the chosen rectangle: the part starting at x = 1 has the rows 1, 2
    // and 11, 12, which become 2, 1 and 12, 11. Doubling the width repeats each column, while
    // halving the height keeps row 0 and drops row 1.
    const Case cases[] = {
        {"whole", {0, 0, 3, 2}, 3, 2, T::None, {0, 1, 2, 10, 11, 12}},
        {"columns reversed",
         {0, 0, 3, 2},
         3,
         2,
         T::MirrorAcrossVerticalAxis,
         {2, 1, 0, 12, 11, 10}},
        {"rows reversed", {0, 0, 3, 2}, 3, 2, T::MirrorAcrossHorizontalAxis, {10, 11, 12, 0, 1, 2}},
        {"both",
         {0, 0, 3, 2},
         3,
         2,
         T::MirrorAcrossVerticalAxis | T::MirrorAcrossHorizontalAxis,
         {12, 11, 10, 2, 1, 0}},
        {"part", {1, 0, 2, 2}, 2, 2, T::None, {1, 2, 11, 12}},
        {"part mirrored", {1, 0, 2, 2}, 2, 2, T::MirrorAcrossVerticalAxis, {2, 1, 12, 11}},
        {"second row", {0, 1, 3, 1}, 3, 1, T::None, {10, 11, 12}},
        {"twice as wide", {0, 0, 3, 2}, 6, 2, T::None, {0, 0, 1, 1, 2, 2, 10, 10, 11, 11, 12, 12}},
        {"half as high", {0, 0, 3, 2}, 3, 1, T::None, {0, 1, 2}},
        {"wider, mirrored", {0, 0, 3, 2}, 6, 1, T::MirrorAcrossVerticalAxis, {2, 2, 1, 1, 0, 0}},
    };
    const MemoryCpuImage image(3, 2, makePixels());
    ASSERT_TRUE(image.valid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuImageConversionParams params;
        params.inputRect = c.input;
        params.outputWidth = c.outW;
        params.outputHeight = c.outH;
        params.transformation = c.transformation;
        // Four bytes for each output pixel, not input pixel: 3 x 2 needs 24, and 6 x 2 needs 48.
        // The buffer is sized from this value, so a mismatch ends the test here.
        ASSERT_EQ(image.GetConvertedDataSize(params), int64_t{c.outW} * c.outH * 4);
        std::vector<uint8_t> buffer(static_cast<size_t>(image.GetConvertedDataSize(params)));
        ASSERT_TRUE(image.Convert(params, buffer));
        EXPECT_EQ(buffer, rgbaOf(c.expected));
    }
}

TEST(CpuImageTest, ArgbPutsAlphaFirst) {
    const MemoryCpuImage image(3, 2, makePixels());
    CpuImageConversionParams params = image.WholeImageParams();
    params.outputFormat = TextureFormat::ARGB32;
    std::vector<uint8_t> buffer(24);
    ASSERT_TRUE(image.Convert(params, buffer));
    // Pixel 0 is (0, 100, 200, 1) in RGBA order, so the first four bytes must be 1, 0, 100, 200.
    const Color32 first = pixel(0);
    EXPECT_EQ((std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4)),
              (std::vector<uint8_t>{first.a, first.r, first.g, first.b}));
}

TEST(CpuImageTest, RefusesBadParametersSmallBuffersAndDisposedImages) {
    MemoryCpuImage image(3, 2, makePixels());
    const CpuImageConversionParams whole = image.WholeImageParams();
    // Each bad set starts as a copy of valid parameters and has one field changed, so a refusal
    // has a single cause.
    auto with = [&](auto change) {
        CpuImageConversionParams p = whole;
        change(p);
        return p;
    };
    // The first rectangle starts at x = 2 and is 2 wide, so it ends at 4 in an image 3 wide.
    const CpuImageConversionParams bad[] = {
        with([](auto& p) { p.inputRect = {2, 0, 2, 2}; }),  // leaves the image
        with([](auto& p) { p.inputRect = {-1, 0, 2, 2}; }),  // starts outside
        with([](auto& p) { p.inputRect = {0, 0, 0, 2}; }),  // empty
        with([](auto& p) { p.outputWidth = 0; }),
        with([](auto& p) { p.outputHeight = -3; }),
    };
    for (const auto& p : bad) {
        EXPECT_EQ(image.GetConvertedDataSize(p), 0);
        // The buffer holds more than the 24 bytes of the whole image, so its size is not the
        // reason for the refusal. The fill value reveals any write.
        std::vector<uint8_t> buffer(64, 0xAB);
        EXPECT_FALSE(image.Convert(p, buffer));
        EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xAB));
    }

    // Too small a buffer writes nothing; a larger one keeps its tail.
    std::vector<uint8_t> small(23, 0xAB);
    // The whole image needs 24 bytes, so this buffer is one byte short.
    EXPECT_FALSE(image.Convert(whole, small));
    EXPECT_EQ(small, std::vector<uint8_t>(23, 0xAB));
    std::vector<uint8_t> large(30, 0xAB);
    ASSERT_TRUE(image.Convert(whole, large));
    // Index 24 is the first byte after the converted image and must still have its fill value.
    EXPECT_EQ(large[24], 0xAB);

    image.Dispose();
    EXPECT_FALSE(image.valid());
    EXPECT_EQ(image.GetConvertedDataSize(whole), 0);
    // Parameters and buffer are the ones that worked just before, so disposing the image is what
    // makes this fail.
    EXPECT_FALSE(image.Convert(whole, large));

    // Pixels that do not match the size make no image.
    EXPECT_FALSE(MemoryCpuImage(2, 2, makePixels()).valid());
    EXPECT_FALSE(MemoryCpuImage(3, 2, nullptr).valid());
}

TEST(MemoryCameraFramesTest, AcquiredImagesKeepTheirFrameAfterTheNextOne) {
    auto frames = std::make_shared<MemoryCameraFrames>();
    ScopedBackend<CameraFrames> install(frames);

    std::unique_ptr<CpuImage> image;
    // No frame has been published yet, so nothing can be acquired and the pointer stays null.
    EXPECT_FALSE(CameraFrames::Instance().TryAcquireLatestCpuImage(image));
    EXPECT_EQ(image, nullptr);

    std::vector<int64_t> stamps;
    std::unique_ptr<CpuImage> first;
    const EventToken token = CameraFrames::FrameReceived().Subscribe([&](ARCameraFrameEventArgs a) {
        stamps.push_back(a.timestampNs);
        // The image is taken during the first event only, which also shows that a frame can
        // already be acquired while its event is being raised. Without the check, the second event
        // would acquire again.
        if (!first) {
            EXPECT_TRUE(CameraFrames::Instance().TryAcquireLatestCpuImage(first));
        }
    });
    frames->PublishFrame(3, 2, makePixels(), 111);
    auto blank = std::make_shared<const std::vector<Color32>>(4, Color32{});
    frames->PublishFrame(2, 2, blank, 222);
    // The handler refers to local variables, while the event is reached through a static call.
    // Left subscribed, it could run after those variables are gone.
    CameraFrames::FrameReceived().Unsubscribe(token);

    EXPECT_EQ(stamps, (std::vector<int64_t>{111, 222}));
    ASSERT_NE(first, nullptr);
    std::vector<uint8_t> buffer(24);
    // By now the 2 x 2 frame is the latest one, yet this image must still give the six pixels of
    // the first frame.
    ASSERT_TRUE(first->Convert(first->WholeImageParams(), buffer));
    EXPECT_EQ(buffer, rgbaOf({0, 1, 2, 10, 11, 12}));

    ASSERT_TRUE(CameraFrames::Instance().TryAcquireLatestCpuImage(image));
    EXPECT_EQ(image->width(), 2);
    frames->ClearFrame();
    EXPECT_FALSE(CameraFrames::Instance().TryAcquireLatestCpuImage(image));
}

}  // namespace
}  // namespace Halvorn::engine
