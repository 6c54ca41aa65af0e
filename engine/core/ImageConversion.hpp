#pragma once
// Encoding textures as PNG and decoding PNG and JPEG bytes into textures.
//
// Encoded images store the top row first; textures store the bottom row first. Every function here
// does the flip, so a texture that goes through EncodeToPNG and LoadImage comes back unchanged.
//
// Decoding is strict: a file that the decoder can only partly read (truncated, corrupt data, bad
// checksums) is a failure, not a partial picture. Images larger than kMaxImageSide on either side
// or kMaxImagePixels in total are refused before any pixel memory is allocated.

#include "engine/core/Color32.hpp"
#include "engine/core/Texture2D.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Halvorn::engine {

class ImageConversion {
  public:
    static constexpr int kMaxImageSide = 8192;
    // 32 Mi pixels: 128 MB of RGBA, for example 8192 x 4096.
    static constexpr int64_t kMaxImagePixels = int64_t{32} * 1024 * 1024;

    // A decoded image: RGBA8 pixels, bottom row first (texture order).
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<Color32> pixels;
    };

    enum class ImageKind { Unknown, PNG, JPEG };
    // Recognises the PNG and JPEG signatures at the start of the bytes.
    static ImageKind DetectKind(std::span<const uint8_t> bytes);

    // 8-bit RGBA PNG of the texture, top row (texture row height-1) first. Empty on an encoder
    // failure (logged as an error).
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& tex);
    // Encodes and writes the PNG to a file; false when encoding or writing fails.
    static bool WritePNGFile(const Texture2D& tex, const std::filesystem::path& path);

    // Decodes PNG or JPEG bytes (chosen by signature) and replaces the texture's size and pixels,
    // then uploads it. False, with the texture untouched, on any failure. Images wider or higher
    // than maxSide (at most kMaxImageSide) are refused from their header.
    static bool LoadImage(Texture2D& tex, std::span<const uint8_t> bytes,
                          int maxSide = kMaxImageSide);

    // The decoders behind LoadImage. On failure they return false, leave `out` untouched and,
    // when `error` is given, describe the reason there. They touch no shared state, so they may
    // run on any thread.
    static bool Decode(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr,
                       int maxSide = kMaxImageSide);
    static bool DecodePNG(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr,
                          int maxSide = kMaxImageSide);
    static bool DecodeJPEG(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr,
                           int maxSide = kMaxImageSide);

    // True when an image of this size may be decoded (no side above maxSide or kMaxImageSide).
    static bool WithinLimits(int64_t width, int64_t height, int maxSide = kMaxImageSide);
};

}  // namespace Halvorn::engine
