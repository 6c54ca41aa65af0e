#include "engine/core/ImageConversion.hpp"

#include <gtest/gtest.h>
#include <spng.h>
#include <turbojpeg.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Every pixel differs from its neighbours and from its mirror image across the middle row, so a
// flipped or shifted image cannot pass for the original.
Texture2D makeTexture(int width, int height) {
    Texture2D tex(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tex.SetPixel32(x, y,
                           {static_cast<uint8_t>(x * 7 + y * 3), static_cast<uint8_t>(y * 11),
                            static_cast<uint8_t>(x ^ (y * 5)), static_cast<uint8_t>(255 - y)});
    return tex;
}

struct TopFirstImage {
    spng_ihdr ihdr{};
    Bytes rgba;  // top row first
};

// Decodes with the library directly, in the file's own row order.
TopFirstImage decodeWithSpng(const Bytes& png) {
    TopFirstImage image;
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
    EXPECT_EQ(spng_set_png_buffer(ctx.get(), png.data(), png.size()), 0);
    EXPECT_EQ(spng_get_ihdr(ctx.get(), &image.ihdr), 0);
    size_t size = 0;
    EXPECT_EQ(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size), 0);
    image.rgba.resize(size);
    EXPECT_EQ(spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, 0), 0);
    return image;
}

// Encodes raw rows (top first) in any PNG colour type with the library directly.
Bytes encodeWithSpng(uint32_t width, uint32_t height, uint8_t colorType, uint8_t bitDepth,
                     const Bytes& raw) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                            spng_ctx_free);
    EXPECT_EQ(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), 0);
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.color_type = colorType;
    ihdr.bit_depth = bitDepth;
    EXPECT_EQ(spng_set_ihdr(ctx.get(), &ihdr), 0);
    EXPECT_EQ(
        spng_encode_image(ctx.get(), raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        0);
    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    EXPECT_EQ(error, 0);
    Bytes png(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    std::free(buffer);
    return png;
}

// A JPEG of `rgba` (top row first) made with the library's compressor.
Bytes compressJpeg(const Bytes& rgba, int width, int height, int subsampling, int pixelFormat) {
    std::unique_ptr<void, decltype(&tjDestroy)> handle(tjInitCompress(), tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(handle.get(), rgba.data(), width, 0, height, pixelFormat, &jpeg, &size,
                          subsampling, 100, 0),
              0)
        << tjGetErrorStr2(handle.get());
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    return out;
}

// 16 x 16: the top half red, the bottom half blue (top row first, as JPEG stores it).
Bytes redOverBlueJpeg(int subsampling = TJSAMP_444) {
    Bytes rgba;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const bool top = row < 8;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(top ? 255 : 0), 0,
                                     static_cast<uint8_t>(top ? 0 : 255), 255});
        }
    return compressJpeg(rgba, 16, 16, subsampling, TJPF_RGBA);
}

// 64 x 64 of busy content, so that most of the file is entropy-coded scan data.
Bytes busyJpeg() {
    Bytes rgba;
    uint32_t state = 12345;
    for (int i = 0; i < 64 * 64; ++i) {
        state = state * 1664525u + 1013904223u;
        rgba.insert(rgba.end(), {static_cast<uint8_t>(state >> 24),
                                 static_cast<uint8_t>(state >> 16), static_cast<uint8_t>(i), 255});
    }
    return compressJpeg(rgba, 64, 64, TJSAMP_444, TJPF_RGBA);
}

// Offset just after the start-of-scan marker's segment: where the entropy-coded data begins.
size_t scanStart(const Bytes& jpeg) {
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            return i + 2 + ((size_t{jpeg[i + 2]} << 8) | jpeg[i + 3]);
    ADD_FAILURE() << "no scan";
    return 0;
}

// The file cut in the middle of its scan data.
Bytes jpegCutInTheScan() {
    Bytes jpeg = busyJpeg();
    const size_t start = scanStart(jpeg);
    EXPECT_GT(jpeg.size() - start, 1000u);
    jpeg.resize(start + (jpeg.size() - start) / 2);
    return jpeg;
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// A valid small PNG whose header claims another size (with a correct header checksum), as a
// decompression bomb would.
Bytes pngClaimingSize(uint32_t width, uint32_t height) {
    Bytes png = ImageConversion::EncodeToPNG(makeTexture(2, 2));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ...; CRC after 13 data bytes.
    putBigEndian32(&png[16], width);
    putBigEndian32(&png[20], height);
    putBigEndian32(&png[29], crc32(&png[12], 17));
    return png;
}

// A valid small JPEG whose frame header claims another size.
Bytes jpegClaimingSize(uint16_t width, uint16_t height) {
    Bytes jpeg = redOverBlueJpeg();
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1)) {
            // FF C0, length (2), precision (1), height (2), width (2).
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

size_t findChunk(const Bytes& png, const char* type) {
    for (size_t i = 8; i + 8 <= png.size();) {
        if (std::equal(type, type + 4, png.begin() + static_cast<ptrdiff_t>(i) + 4)) return i;
        const uint32_t length = (uint32_t{png[i]} << 24) | (uint32_t{png[i + 1]} << 16) |
                                (uint32_t{png[i + 2]} << 8) | png[i + 3];
        i += 12 + length;
    }
    ADD_FAILURE() << "no chunk " << type;
    return 0;
}

void expectSamePixels(const Texture2D& actual, const Texture2D& expected) {
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    const auto a = actual.GetPixels32();
    const auto e = expected.GetPixels32();
    ASSERT_TRUE(std::equal(a.begin(), a.end(), e.begin()));
}

TEST(ImageConversionPng, EncodesEightBitRgbaWithTheTopRowFirst) {
    const Texture2D tex = makeTexture(5, 3);
    const Bytes png = ImageConversion::EncodeToPNG(tex);

    const TopFirstImage decoded = decodeWithSpng(png);
    EXPECT_EQ(decoded.ihdr.width, 5u);
    EXPECT_EQ(decoded.ihdr.height, 3u);
    EXPECT_EQ(decoded.ihdr.bit_depth, 8);
    EXPECT_EQ(decoded.ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    ASSERT_EQ(decoded.rgba.size(), 5u * 3u * 4u);
    for (int fileRow = 0; fileRow < 3; ++fileRow) {
        for (int x = 0; x < 5; ++x) {
            const Color32 expected = tex.GetPixel32(x, 2 - fileRow);
            const uint8_t* p = &decoded.rgba[static_cast<size_t>((fileRow * 5 + x) * 4)];
            EXPECT_EQ((Color32{p[0], p[1], p[2], p[3]}), expected)
                << "file row " << fileRow << " column " << x;
        }
    }
}

TEST(ImageConversionPng, RoundTripIsBitExactAndReplacesSize) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {7, 4}, {64, 33}}) {
        const Texture2D original = makeTexture(w, h);
        Texture2D loaded(2, 2);
        ASSERT_TRUE(ImageConversion::LoadImage(loaded, ImageConversion::EncodeToPNG(original)))
            << w << "x" << h;
        expectSamePixels(loaded, original);
        EXPECT_EQ(loaded.uploadCount(), 1);
        EXPECT_FALSE(loaded.dirty());
    }
}

TEST(ImageConversionPng, OtherColourTypesBecomeRgba8) {
    struct Case {
        const char* name;
        uint8_t colorType;
        uint8_t bitDepth;
        Bytes raw;  // 2 x 1, one row
        Color32 left, right;
    };
    const std::vector<Case> cases = {
        {"grey",
         SPNG_COLOR_TYPE_GRAYSCALE,
         8,
         {0x10, 0xF0},
         {16, 16, 16, 255},
         {240, 240, 240, 255}},
        {"grey+alpha",
         SPNG_COLOR_TYPE_GRAYSCALE_ALPHA,
         8,
         {0x10, 0x80, 0xF0, 0x00},
         {16, 16, 16, 128},
         {240, 240, 240, 0}},
        {"rgb", SPNG_COLOR_TYPE_TRUECOLOR, 8, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255}, {4, 5, 6, 255}},
        {"rgba16",
         SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
         16,
         {0xAB, 0xAB, 0x12, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x80,
          0x80},
         {0xAB, 0x12, 0x00, 0xFF},
         {0x01, 0x02, 0x03, 0x80}},
    };
    for (const Case& c : cases) {
        Texture2D tex(4, 4);
        ASSERT_TRUE(
            ImageConversion::LoadImage(tex, encodeWithSpng(2, 1, c.colorType, c.bitDepth, c.raw)))
            << c.name;
        ASSERT_EQ(tex.width(), 2) << c.name;
        ASSERT_EQ(tex.height(), 1) << c.name;
        EXPECT_EQ(tex.GetPixel32(0, 0), c.left) << c.name;
        EXPECT_EQ(tex.GetPixel32(1, 0), c.right) << c.name;
    }
}

TEST(ImageConversionJpeg, DecodesWithTheBottomRowFirstAndOpaque) {
    for (int subsampling : {TJSAMP_444, TJSAMP_420}) {
        Texture2D tex(2, 2);
        ASSERT_TRUE(ImageConversion::LoadImage(tex, redOverBlueJpeg(subsampling)));
        ASSERT_EQ(tex.width(), 16);
        ASSERT_EQ(tex.height(), 16);
        EXPECT_EQ(tex.uploadCount(), 1);
        // Lossy: compare away from the colour edge with a tolerance.
        const Color32 bottom = tex.GetPixel32(3, 1);
        const Color32 top = tex.GetPixel32(3, 14);
        EXPECT_LT(bottom.r, 12);
        EXPECT_GT(bottom.b, 243);
        EXPECT_GT(top.r, 243);
        EXPECT_LT(top.b, 12);
        for (const Color32 p : tex.GetPixels32()) ASSERT_EQ(p.a, 255);
    }
}

TEST(ImageConversionJpeg, GreyscaleJpegBecomesGreyRgba) {
    Bytes grey(8 * 8);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = i < 32 ? 200 : 40;  // top half light
    Texture2D tex(2, 2);
    ASSERT_TRUE(ImageConversion::LoadImage(tex, compressJpeg(grey, 8, 8, TJSAMP_GRAY, TJPF_GRAY)));
    const Color32 top = tex.GetPixel32(4, 7);
    const Color32 bottom = tex.GetPixel32(4, 0);
    EXPECT_EQ(top.r, top.g);
    EXPECT_EQ(top.g, top.b);
    EXPECT_NEAR(top.r, 200, 4);
    EXPECT_NEAR(bottom.r, 40, 4);
    EXPECT_EQ(bottom.a, 255);
}

// Inputs that are not a whole, readable image of an accepted size.
TEST(ImageConversion, BadInputFailsAndLeavesTheTextureUntouched) {
    const Bytes png = ImageConversion::EncodeToPNG(makeTexture(40, 40));
    const Bytes jpeg = redOverBlueJpeg();

    const auto truncated = [](const Bytes& b, size_t keep) {
        return Bytes(b.begin(), b.begin() + static_cast<ptrdiff_t>(keep));
    };
    const auto flipped = [](Bytes b, size_t at) {
        b[at] ^= 0x5A;
        return b;
    };
    const size_t idat = findChunk(png, "IDAT");
    Bytes jpegNoEnd = jpeg;  // scan complete, end-of-image marker missing
    jpegNoEnd.resize(jpeg.size() - 2);
    Bytes jpegBadMarker = busyJpeg();  // a restart marker where none belongs, mid-scan
    jpegBadMarker.insert(
        jpegBadMarker.begin() + static_cast<ptrdiff_t>(scanStart(jpegBadMarker)) + 500,
        {0xFF, 0xD0 + 5});

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not an image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"png signature only", truncated(png, 8)},
        {"png header only", truncated(png, 33)},
        {"png cut in the image data", truncated(png, idat + 8 + 20)},
        {"png without its last image bytes", truncated(png, findChunk(png, "IEND") - 6)},
        {"png with a damaged image chunk", flipped(png, idat + 8 + 10)},
        {"png with a wrong header checksum", flipped(png, 29)},
        {"png with a wrong image checksum", flipped(png, findChunk(png, "IEND") - 1)},
        {"png claiming 8193 x 1", pngClaimingSize(8193, 1)},
        {"png claiming 8192 x 8192", pngClaimingSize(8192, 8192)},
        {"png claiming 0 x 5", pngClaimingSize(0, 5)},
        {"jpeg signature only", truncated(jpeg, 3)},
        {"jpeg headers only", truncated(jpeg, jpeg.size() / 3)},
        {"jpeg cut in the scan", jpegCutInTheScan()},
        {"jpeg cut before the scan data", truncated(jpeg, scanStart(jpeg))},
        {"jpeg with a stray marker in the scan", jpegBadMarker},
        {"jpeg without its end marker", jpegNoEnd},
        {"png without its end chunk", truncated(png, findChunk(png, "IEND"))},
        {"jpeg claiming 9000 x 16", jpegClaimingSize(9000, 16)},
        {"jpeg claiming 6000 x 6000", jpegClaimingSize(6000, 6000)},
        {"jpeg claiming 0 x 16", jpegClaimingSize(0, 16)},
    };
    for (const auto& [name, bytes] : cases) {
        Texture2D tex = makeTexture(3, 2);
        tex.Apply();
        const Texture2D before = tex;
        EXPECT_FALSE(ImageConversion::LoadImage(tex, bytes)) << name;
        expectSamePixels(tex, before);
        EXPECT_EQ(tex.uploadCount(), 1) << name;
    }
}

TEST(ImageConversion, SizeLimitsAreCheckedBeforeDecoding) {
    ImageConversion::Image image;
    std::string error;
    EXPECT_FALSE(ImageConversion::DecodePNG(pngClaimingSize(8192, 8192), image, &error));
    EXPECT_NE(error.find("8192x8192 refused"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(ImageConversion::DecodeJPEG(jpegClaimingSize(6000, 6000), image, &error));
    EXPECT_NE(error.find("6000x6000 refused"), std::string::npos) << error;
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());

    EXPECT_TRUE(ImageConversion::WithinLimits(8192, 4096));
    EXPECT_FALSE(ImageConversion::WithinLimits(8192, 4097));
    EXPECT_FALSE(ImageConversion::WithinLimits(8193, 1));
    EXPECT_FALSE(ImageConversion::WithinLimits(0, 1));
}

TEST(ImageConversion, WritesPngFiles) {
    const auto dir = std::filesystem::path(HALVORN_BINARY_DIR) / "test-output" / "images";
    std::filesystem::create_directories(dir);
    const Texture2D tex = makeTexture(9, 6);
    const auto path = dir / "written.png";
    ASSERT_TRUE(ImageConversion::WritePNGFile(tex, path));

    std::ifstream file(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, ImageConversion::EncodeToPNG(tex));

    EXPECT_FALSE(ImageConversion::WritePNGFile(tex, dir / "no-such-folder" / "x.png"));
}

// The decoder can return most of a cut-off JPEG (the rest grey) with only a warning; that
// picture is reported as a failure, and the decoded part is not handed out.
TEST(ImageConversionJpeg, TruncatedFileIsAFailureNotAPartialImage) {
    const Bytes cut = jpegCutInTheScan();
    ImageConversion::Image image;
    std::string error;
    EXPECT_FALSE(ImageConversion::DecodeJPEG(cut, image, &error));
    EXPECT_NE(error.find("incomplete or corrupt"), std::string::npos) << error;
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
}  // namespace Halvorn::engine
