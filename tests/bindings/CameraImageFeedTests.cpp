// Camera frames handed in as CPU images: RGBA and the YUV 4:2:0 layouts phones deliver, with row
// and pixel strides, reach the module as the picture they hold; a description that does not fit
// its buffers is refused and no frame is published.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bindings/halvorn_ar.h"
#include "engine/platform/CameraFrames.hpp"
#include "engine/platform/CpuImage.hpp"

namespace {

// A 3 x 3 picture (odd sizes: the chroma planes round up to 2 x 2): the top two rows red on the
// left two columns and blue on the right one, the bottom row light grey.
constexpr int W = 3, H = 3;
struct Rgb {
    int r, g, b;
};
// Red and blue peak at 254, not 255, because these are the values the 8-bit YUV samples below turn
// back into. For red, luma 76 and V 255 give 76 + 1.402 * (255 - 128), about 254. The RGBA layout
// carries the same numbers directly, so one table serves all layouts.
Rgb expected(int x, int y) {
    if (y == 2) return {200, 200, 200};
    return x < 2 ? Rgb{254, 0, 0} : Rgb{0, 0, 254};
}
// Has to stay in step with expected() and chroma(): the three describe the same picture, and
// changing a colour in one alone breaks the YUV layouts.
uint8_t luma(int x, int y) {
    return y == 2 ? 200 : x < 2 ? 76 : 29;
}
// Chroma of block (cx, cy): U, V.
std::pair<uint8_t, uint8_t> chroma(int cx, int cy) {
    // Each block covers 2 x 2 pixels, so block row 1 holds only picture row 2, the grey one; 128
    // is the neutral value for both U and V.
    if (cy == 1) return {128, 128};
    // Block column 0 covers x = 0 and 1, both red; column 1 covers x = 2 alone, which is blue. No
    // block mixes two colours, so subsampling loses nothing.
    return cx == 0 ? std::pair<uint8_t, uint8_t>{84, 255} : std::pair<uint8_t, uint8_t>{255, 107};
}

// The image holds raw pointers into the vectors beside it, so this object must stay alive, with
// the vectors unresized, for as long as the image is used. A copy would still point into the
// original's buffers.
struct Planes {
    std::vector<uint8_t> p[3];
    halvorn_camera_image image{};
};

// Builds the picture in `format` with a row stride `pad` bytes wider than needed.
std::unique_ptr<Planes> make(int format, size_t pad) {
    // The image starts zeroed, so planes and strides that a format does not set stay null or 0.
    auto out = std::make_unique<Planes>();
    halvorn_camera_image& im = out->image;
    im.struct_size = sizeof im;
    im.format = format;
    im.width = W;
    im.height = H;
    im.timestamp_ns = 5;
    // Must run before pixels are written to plane i, as it sizes the buffer and sets the stride
    // that the writing loops use. RGBA with pad 3 gets a stride of 12 + 3 = 15 and 45 bytes for
    // three rows.
    auto plane = [&](int i, size_t rowBytes, int rows) {
        im.row_stride[i] = rowBytes + pad;
        // The filler shows up as a wrong colour if a reader takes padding for pixels, for instance
        // by ignoring the row stride.
        out->p[i].assign(im.row_stride[i] * static_cast<size_t>(rows), 0xEE);
        im.planes[i] = out->p[i].data();
        im.plane_size[i] = out->p[i].size();
    };
    if (format == HALVORN_IMAGE_RGBA) {
        plane(0, W * 4, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb c = expected(x, y);
                uint8_t* px = out->p[0].data() + y * im.row_stride[0] + x * 4;
                px[0] = static_cast<uint8_t>(c.r);
                px[1] = static_cast<uint8_t>(c.g);
                px[2] = static_cast<uint8_t>(c.b);
                px[3] = 255;
            }
        return out;
    }
    plane(0, W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out->p[0][y * im.row_stride[0] + x] = luma(x, y);
    if (format == HALVORN_IMAGE_I420) {
        // Two samples in each of two rows, since 3 / 2 rounds up. The pixel stride is left at 0,
        // and the feed is expected to accept that for samples lying side by side.
        plane(1, 2, 2);
        plane(2, 2, 2);
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 2; ++cx) {
                out->p[1][cy * im.row_stride[1] + cx] = chroma(cx, cy).first;
                out->p[2][cy * im.row_stride[2] + cx] = chroma(cx, cy).second;
            }
        return out;
    }
    // Both chroma channels share plane 1: two pairs of two bytes per row. Plane 2 stays null,
    // which is valid here but not for I420.
    plane(1, 4, 2);
    im.pixel_stride[1] = 2;
    // NV21 puts V before U, and NV12 the other way round. The first red pair is 84, 255 in NV12
    // and 255, 84 in NV21.
    const bool vu = format == HALVORN_IMAGE_NV21;
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 2; ++cx) {
            uint8_t* at = out->p[1].data() + cy * im.row_stride[1] + cx * 2;
            at[vu ? 1 : 0] = chroma(cx, cy).first;
            at[vu ? 0 : 1] = chroma(cx, cy).second;
        }
    return out;
}

class CameraImageFeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module = halvorn_create();
        ASSERT_NE(module, nullptr);
        halvorn_set_log_callback(
            module, [](void*, halvorn_log_level, const char*) {}, nullptr);
        ASSERT_EQ(halvorn_load_scene(module, "APRFARScene"), HALVORN_OK);
        // The handler captures the fixture and counts published frames, so a test can tell a
        // refused image from one that arrived.
        token = Halvorn::engine::CameraFrames::FrameReceived().Subscribe(
            [this](Halvorn::engine::ARCameraFrameEventArgs) { ++frames; });
    }
    void TearDown() override {
        // The event is reached through a static function, not through the module, so the handler
        // comes off before the fixture it points to is gone.
        Halvorn::engine::CameraFrames::FrameReceived().Unsubscribe(token);
        halvorn_destroy(module);
    }
    // The latest frame as RGBA bytes, rows from the top.
    std::vector<uint8_t> latest() {
        std::unique_ptr<Halvorn::engine::CpuImage> image;
        // With no frame to hand out the result is empty, which the caller's size check then
        // reports.
        if (!Halvorn::engine::CameraFrames::Instance().TryAcquireLatestCpuImage(image) || !image)
            return {};
        const Halvorn::engine::CpuImageConversionParams params = image->WholeImageParams();
        std::vector<uint8_t> out(static_cast<size_t>(image->GetConvertedDataSize(params)));
        EXPECT_TRUE(image->Convert(params, out));
        // Released only after Convert has copied the pixels into `out`, so the returned bytes do
        // not depend on the image.
        image->Dispose();
        return out;
    }

    halvorn_module* module = nullptr;
    Halvorn::engine::EventToken token;
    int frames = 0;
};

TEST_F(CameraImageFeedTest, EveryLayoutArrivesAsTheSamePicture) {
    const struct {
        int format;
        const char* name;
    } layouts[] = {{HALVORN_IMAGE_RGBA, "RGBA"},
                   {HALVORN_IMAGE_I420, "I420"},
                   {HALVORN_IMAGE_NV12, "NV12"},
                   {HALVORN_IMAGE_NV21, "NV21"}};
    for (const auto& layout : layouts) {
        // A pad of 3 gives strides such as 15 for RGBA and 6 for luma, so a reader that assumes
        // tight rows goes wrong from the second row on.
        for (size_t pad : {size_t{0}, size_t{3}}) {
            const auto planes = make(layout.format, pad);
            ASSERT_EQ(halvorn_feed_camera_image(module, &planes->image), HALVORN_OK) << layout.name;
            ASSERT_EQ(halvorn_step(module, 1.0f / 60.0f), HALVORN_OK);
            const std::vector<uint8_t> rgba = latest();
            ASSERT_EQ(rgba.size(), size_t{W * H * 4}) << layout.name;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const uint8_t* px = rgba.data() + (y * W + x) * 4;
                    const Rgb want = expected(x, y);
                    // Going through 8-bit YUV and back rounds, so a small difference is allowed;
                    // alpha is not converted and must be exact.
                    EXPECT_NEAR(px[0], want.r, 2)
                        << layout.name << " pad " << pad << " at " << x << "," << y;
                    EXPECT_NEAR(px[1], want.g, 2)
                        << layout.name << " pad " << pad << " at " << x << "," << y;
                    EXPECT_NEAR(px[2], want.b, 2)
                        << layout.name << " pad " << pad << " at " << x << "," << y;
                    EXPECT_EQ(px[3], 255);
                }
        }
    }
    // Four layouts times two paddings. The images all carry the same timestamp, and each must
    // still be published.
    EXPECT_EQ(frames, 8);
}

TEST_F(CameraImageFeedTest, ImagesThatDoNotFitTheirBuffersAreRefused) {
    struct Case {
        const char* what;
        int format;
        void (*spoil)(halvorn_camera_image&);
    };
    // Each case spoils one field of an otherwise valid image. A stride of 11 is under the 12 bytes
    // of a row; chroma pixel stride 4 puts the second sample at byte 4 of a 2-byte row. With the
    // huge stride, the offset of the third row plus 12 bytes wraps around to 10, which would seem
    // to fit in 36 bytes if the overflow went unnoticed.
    const Case cases[] = {
        {"row stride under the row", HALVORN_IMAGE_RGBA,
         [](halvorn_camera_image& i) { i.row_stride[0] = W * 4 - 1; }},
        {"plane one byte short", HALVORN_IMAGE_RGBA,
         [](halvorn_camera_image& i) { --i.plane_size[0]; }},
        {"chroma plane short", HALVORN_IMAGE_NV12,
         [](halvorn_camera_image& i) { --i.plane_size[1]; }},
        {"V plane missing", HALVORN_IMAGE_I420,
         [](halvorn_camera_image& i) { i.planes[2] = nullptr; }},
        {"interleaved pixel stride 1", HALVORN_IMAGE_NV21,
         [](halvorn_camera_image& i) { i.pixel_stride[1] = 1; }},
        {"chroma pixel stride past the row", HALVORN_IMAGE_I420,
         [](halvorn_camera_image& i) { i.pixel_stride[1] = 4; }},
        {"unknown format", HALVORN_IMAGE_RGBA, [](halvorn_camera_image& i) { i.format = 7; }},
        {"no pixels", HALVORN_IMAGE_RGBA, [](halvorn_camera_image& i) { i.width = 0; }},
        {"too large", HALVORN_IMAGE_RGBA, [](halvorn_camera_image& i) { i.height = 1 << 20; }},
        {"unknown orientation", HALVORN_IMAGE_RGBA,
         [](halvorn_camera_image& i) { i.display_orientation = 4; }},
        {"struct_size too small", HALVORN_IMAGE_RGBA,
         [](halvorn_camera_image& i) { i.struct_size = 8; }},
        {"huge row stride", HALVORN_IMAGE_RGBA,
         [](halvorn_camera_image& i) { i.row_stride[0] = SIZE_MAX / 2; }},
    };
    for (const Case& c : cases) {
        const auto planes = make(c.format, 0);
        c.spoil(planes->image);
        EXPECT_EQ(halvorn_feed_camera_image(module, &planes->image), HALVORN_INVALID_ARGUMENT)
            << c.what;
    }
    EXPECT_EQ(halvorn_feed_camera_image(module, nullptr), HALVORN_INVALID_ARGUMENT);
    // A step is run so that an image queued in spite of its error code would be published and
    // counted.
    ASSERT_EQ(halvorn_step(module, 1.0f / 60.0f), HALVORN_OK);
    EXPECT_EQ(frames, 0);
}

}  // namespace
