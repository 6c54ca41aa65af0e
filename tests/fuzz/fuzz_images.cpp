// Untrusted picture bytes: PNG and JPEG decoding, and Base64 text.
#include "engine/Base64.hpp"
#include "engine/ImageConversion.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void decode(std::span<const uint8_t> bytes) {
    engine::Texture2D tex(2, 2);
    if (!engine::ImageConversion::LoadImage(tex, bytes)) {
        check(tex.width() == 2 && tex.height() == 2 && tex.uploadCount() == 0);
        return;
    }
    check(engine::ImageConversion::WithinLimits(tex.width(), tex.height()));
    check(tex.GetPixels32().size() == static_cast<size_t>(tex.width()) * tex.height());
    if (tex.width() * tex.height() <= 4096) {
        engine::Texture2D back(1, 1);
        check(engine::ImageConversion::LoadImage(back, engine::ImageConversion::EncodeToPNG(tex)));
        const auto a = back.GetPixels32();
        const auto b = tex.GetPixels32();
        check(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    decode(bytes);

    const auto decoded =
        engine::Base64::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (decoded) decode(*decoded);
    const auto again = engine::Base64::Decode(engine::Base64::Encode(bytes));
    check(again && std::equal(again->begin(), again->end(), bytes.begin(), bytes.end()));
    return 0;
}
