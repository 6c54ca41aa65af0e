// Untrusted picture bytes: PNG and JPEG decoding, and Base64 text.
#include "engine/core/ImageConversion.hpp"
#include "engine/platform/Base64.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void decode(std::span<const uint8_t> bytes) {
    Halvorn::engine::Texture2D tex(2, 2);
    if (!Halvorn::engine::ImageConversion::LoadImage(tex, bytes)) {
        // A refused picture must leave the texture as constructed: still 2 by 2, with nothing
        // uploaded.
        check(tex.width() == 2 && tex.height() == 2 && tex.uploadCount() == 0);
        return;
    }
    check(Halvorn::engine::ImageConversion::WithinLimits(tex.width(), tex.height()));
    check(tex.GetPixels32().size() == static_cast<size_t>(tex.width()) * tex.height());
    // PNG is lossless, so encoding and loading again must give the same pixels. The limit, 64 by
    // 64 for a square, keeps this second pass cheap.
    if (tex.width() * tex.height() <= 4096) {
        Halvorn::engine::Texture2D back(1, 1);
        check(Halvorn::engine::ImageConversion::LoadImage(
            back, Halvorn::engine::ImageConversion::EncodeToPNG(tex)));
        const auto a = back.GetPixels32();
        const auto b = tex.GetPixels32();
        // Sizes are compared first because this form of std::equal reads b for the length of a.
        check(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    decode(bytes);

    const auto decoded = Halvorn::engine::Base64::Decode(
        std::string_view(reinterpret_cast<const char*>(data), size));
    // Text that is not Base64 is no failure; only bytes that decode are tried as a picture.
    if (decoded) decode(*decoded);
    const auto again = Halvorn::engine::Base64::Decode(Halvorn::engine::Base64::Encode(bytes));
    // The four-iterator form also fails on a difference in length.
    check(again && std::equal(again->begin(), again->end(), bytes.begin(), bytes.end()));
    return 0;
}
