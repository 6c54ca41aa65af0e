/*
 * Converts between textures and PNG or JPEG bytes through libspng and TurboJPEG. LoadImage passes
 * the bytes to Decode, which picks a decoder by signature; the decoder fills an Image, and its
 * pixels then move into the texture. Both decoders work in one order: signature, header,
 * WithinLimits, allocation, pixel data, and last the hand-over to the caller. EncodeToPNG goes the
 * other way, one row at a time, and WritePNGFile stores its result. Library handles sit in
 * unique_ptr wrappers, so an early return releases them.
 */
#include "engine/core/ImageConversion.hpp"

#include "engine/core/Debug.hpp"

#include <fmt/format.h>
#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace Halvorn::engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// FF D8 is the start-of-image marker; the third FF begins the next marker, whose code differs
// between JPEG variants and so is not compared.
constexpr uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

// Ancillary chunks (text, ICC profiles, ...) are read and dropped; bound what they may cost.
constexpr size_t kPngChunkSizeLimit = size_t{16} * 1024 * 1024;
// The first limit bounds a single chunk, this one what the chunks may hold together: two chunks of
// the full 16 MiB reach it.
constexpr size_t kPngChunkCacheLimit = size_t{32} * 1024 * 1024;

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// For memory that C code got from malloc and handed over, which delete must not release.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Returns false in every case, so that a caller can report and leave in one return statement. A
// null error drops the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool spngFail(std::string* error, const char* what, int code) {
    return fail(error, fmt::format("{}: {}", what, spng_strerror(code)));
}

// A null handle asks TurboJPEG for the error of a call that had no instance, which is what a
// failed tjInitDecompress leaves behind.
std::string tjMessage(void* handle) {
    const char* text = tjGetErrorStr2(handle);
    return text ? text : "unknown error";
}

// Reverses the row order in place (top-first <-> bottom-first).
void flipRows(std::vector<Color32>& pixels, int width, int height) {
    // The row offsets are computed in ptrdiff_t, so top * w is not an int product. With height 3,
    // rows 0 and 2 trade places and row 1 stays; a height of 1 swaps nothing.
    const auto w = static_cast<ptrdiff_t>(width);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + top * w, pixels.begin() + (top + 1) * w,
                         pixels.begin() + bottom * w);
    }
}

}  // namespace

// The sides are tested before the product, which therefore stays at or below 8192 * 8192 and
// cannot overflow. Both tests matter: 8192 x 8192 passes the side limit but has 67108864 pixels,
// twice the total allowed. A maxSide of zero or less refuses every size.
bool ImageConversion::WithinLimits(int64_t width, int64_t height, int maxSide) {
    const int64_t side = std::min<int64_t>(maxSide, kMaxImageSide);
    return width > 0 && height > 0 && width <= side && height <= side &&
           width * height <= kMaxImagePixels;
}

// The length test comes before each memcmp, so empty or short input yields Unknown without a read
// past its end. A match says nothing about the rest of the data.
ImageConversion::ImageKind ImageConversion::DetectKind(std::span<const uint8_t> bytes) {
    if (bytes.size() >= sizeof kPngSignature &&
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
        return ImageKind::PNG;
    if (bytes.size() >= sizeof kJpegSignature &&
        std::memcmp(bytes.data(), kJpegSignature, sizeof kJpegSignature) == 0)
        return ImageKind::JPEG;
    return ImageKind::Unknown;
}

std::vector<uint8_t> ImageConversion::EncodeToPNG(const Texture2D& tex) {
    // Logs the reason and yields the empty vector that callers take as failure.
    const auto reportFailure = [](const char* what, int code) {
        Debug::LogError(fmt::format("EncodeToPNG failed: {}: {}", what, spng_strerror(code)));
        return std::vector<uint8_t>{};
    };

    SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        Debug::LogError("EncodeToPNG failed: out of memory");
        return {};
    }
    // Selects an internal memory buffer as the output, which spng_get_png_buffer hands over at the
    // end.
    int rc = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (rc != 0) return reportFailure("encode to buffer", rc);

    // Value initialisation leaves the compression, filter and interlace fields at 0: the standard
    // methods, not interlaced.
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(tex.width());
    ihdr.height = static_cast<uint32_t>(tex.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    rc = spng_set_ihdr(ctx.get(), &ihdr);
    if (rc != 0) return reportFailure("header", rc);

    // No pixels are passed here. The progressive flag makes this call just start the image, and
    // the finalize flag has the end chunk written after the last row.
    rc = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                           SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    if (rc != 0) return reportFailure("start", rc);

    // PNG rows run from the top: texture row height-1 goes first.
    const auto raw = tex.GetRawTextureData();
    const size_t stride = static_cast<size_t>(tex.width()) * sizeof(Color32);
    for (int row = tex.height() - 1; row >= 0; --row) {
        rc = spng_encode_row(ctx.get(), raw.data() + static_cast<size_t>(row) * stride, stride);
        const bool last = row == 0;
        // libspng answers 0 after a row when more are due and SPNG_EOI after the last. For height
        // 2, row 1 must give 0 and row 0 SPNG_EOI; any other answer means that the row count and
        // the header disagree or that encoding failed.
        if (last ? rc != SPNG_EOI : rc != 0) return reportFailure("row", rc);
    }

    size_t length = 0;
    int error = 0;
    // Ownership of the buffer passes to the caller, so it is freed here once its bytes are copied
    // into the vector.
    std::unique_ptr<void, FreeDeleter> buffer(spng_get_png_buffer(ctx.get(), &length, &error));
    if (!buffer || error != 0) return reportFailure("buffer", error);
    const auto* bytes = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(bytes, bytes + length);
}

// Encoding comes before opening, because opening truncates: a failed encode leaves an existing
// file as it was.
bool ImageConversion::WritePNGFile(const Texture2D& tex, const std::filesystem::path& path) {
    const std::vector<uint8_t> png = EncodeToPNG(tex);
    if (png.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so a write error such as a full disk may show up only
    // now. The stream state is therefore tested after it.
    file.close();
    return static_cast<bool>(file);
}

bool ImageConversion::DecodePNG(std::span<const uint8_t> bytes, Image& out, std::string* error,
                                int maxSide) {
    if (DetectKind(bytes) != ImageKind::PNG) return fail(error, "not a PNG file");

    SpngContext ctx(spng_ctx_new(0));
    if (!ctx) return fail(error, "out of memory");
    // Limits and checksum policy are set before the header is read, so they hold from the first
    // chunk on.
    int rc = spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    if (rc != 0) return spngFail(error, "image limits", rc);
    rc = spng_set_chunk_limits(ctx.get(), kPngChunkSizeLimit, kPngChunkCacheLimit);
    if (rc != 0) return spngFail(error, "chunk limits", rc);
    // A checksum mismatch in any chunk makes the file corrupt.
    rc = spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    if (rc != 0) return spngFail(error, "checksum policy", rc);
    rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    if (rc != 0) return spngFail(error, "input", rc);

    spng_ihdr ihdr{};
    rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc != 0) return spngFail(error, "header", rc);
    // Applies what the library limits above do not cover: the caller's maxSide and the total pixel
    // count.
    if (!WithinLimits(ihdr.width, ihdr.height, maxSide))
        return fail(error, fmt::format("image size {}x{} refused", ihdr.width, ihdr.height));

    const int width = static_cast<int>(ihdr.width);
    const int height = static_cast<int>(ihdr.height);
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t decodedSize = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &decodedSize);
    if (rc != 0) return spngFail(error, "image size", rc);
    // The library writes decodedSize bytes into pixels, so the two sizes must agree exactly. With
    // a four-byte Color32, 100 x 50 pixels need 20000 bytes.
    if (decodedSize != pixelCount * sizeof(Color32))
        return fail(error, "unexpected decoded image size");

    std::vector<Color32> pixels(pixelCount);
    // SPNG_DECODE_TRNS turns a transparency chunk into alpha values; without it such pixels would
    // come out opaque.
    rc = spng_decode_image(ctx.get(), pixels.data(), decodedSize, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc != 0) return spngFail(error, "image data", rc);
    // Read on to the end chunk: a file cut after its image data is still a truncated file.
    rc = spng_decode_chunks(ctx.get());
    if (rc != 0) return spngFail(error, "chunks after the image data", rc);

    flipRows(pixels, width, height);
    // The caller's image is first written here, after the last step that can report an error.
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool ImageConversion::DecodeJPEG(std::span<const uint8_t> bytes, Image& out, std::string* error,
                                 int maxSide) {
    if (DetectKind(bytes) != ImageKind::JPEG) return fail(error, "not a JPEG file");

    TjHandle handle(tjInitDecompress());
    if (!handle) return fail(error, fmt::format("decoder: {}", tjMessage(nullptr)));

    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // Reads the header alone, so the size can be checked before pixel memory is reserved.
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colorspace) != 0)
        return fail(error, fmt::format("header: {}", tjMessage(handle.get())));
    if (!WithinLimits(width, height, maxSide))
        return fail(error, fmt::format("image size {}x{} refused", width, height));

    std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Warnings (premature end of data, corrupt entropy data) stop decoding: the result would be a
    // partly grey picture. Bottom-up output gives texture row order directly.
    const int flags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // Pitch 0 means tightly packed rows, matching the vector's layout. JPEG has no alpha, and
    // TurboJPEG fills that byte with 255 for TJPF_RGBA. The scan limit stops progressive files
    // with an excessive number of scans.
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      reinterpret_cast<unsigned char*>(pixels.data()), width, 0, height, TJPF_RGBA,
                      flags) != 0) {
        // The distinction changes just the wording; a warning fails the decode as an error does.
        const bool warning = tjGetErrorCode(handle.get()) == TJERR_WARNING;
        return fail(error, fmt::format("{}: {}",
                                       warning ? "incomplete or corrupt image data" : "image data",
                                       tjMessage(handle.get())));
    }

    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool ImageConversion::Decode(std::span<const uint8_t> bytes, Image& out, std::string* error,
                             int maxSide) {
    switch (DetectKind(bytes)) {
        case ImageKind::PNG:
            return DecodePNG(bytes, out, error, maxSide);
        case ImageKind::JPEG:
            return DecodeJPEG(bytes, out, error, maxSide);
        case ImageKind::Unknown:
            break;
    }
    return fail(error, "not a PNG or JPEG file");
}

// Decoding goes into a local image, which is what keeps the texture unchanged on failure. The
// reason is discarded here; call Decode to get it.
bool ImageConversion::LoadImage(Texture2D& tex, std::span<const uint8_t> bytes, int maxSide) {
    Image image;
    if (!Decode(bytes, image, nullptr, maxSide)) return false;
    tex.Reinitialize(image.width, image.height, std::move(image.pixels));
    tex.Apply();
    return true;
}

}  // namespace Halvorn::engine
