#include "engine/core/Graphics.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Halvorn::engine {

namespace {

int wrapIndex(int i, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, size - 1);
    const int m = i % size;
    return m < 0 ? m + size : m;
}

// One axis of a bilinear lookup: the two source indices and the weight of the second.
struct Tap {
    int i0;
    int i1;
    uint32_t w1;  // 0..256: 8 fractional bits, as texture units filter
};

Tap makeTap(double coord, int size, TextureWrapMode mode) {
    // Texel centres sit at i + 0.5.
    const double texel = coord * size - 0.5;
    if (!std::isfinite(texel)) return {0, 0, 0};
    const double base = std::floor(texel);
    const int i = static_cast<int>(std::clamp(base, -1.0e9, 1.0e9));
    const auto weight = static_cast<uint32_t>(std::lround((texel - base) * 256.0));
    return {wrapIndex(i, size, mode), wrapIndex(i + 1, size, mode), weight};
}

// The four channels of a pixel in 16-bit lanes of one integer, so that the weighted sums of
// two pixels (at most 255 * 256 per channel) are formed for all channels at once.
uint64_t spread(Color32 c) {
    return uint64_t{c.r} | (uint64_t{c.g} << 16) | (uint64_t{c.b} << 32) | (uint64_t{c.a} << 48);
}

// (p * (256 - w) + q * w) / 256 per channel, rounded half up; w in 0..256.
uint64_t lerpLanes(uint64_t p, uint64_t q, uint64_t w) {
    constexpr uint64_t kHalf = 0x0080008000800080u;
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFu;
    return ((p * (256 - w) + q * w + kHalf) >> 8) & kLow;
}

Color32 gather(uint64_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 32),
            static_cast<uint8_t>(v >> 48)};
}

}  // namespace

void Graphics::Blit(const Texture2D& source, RenderTexture& dest) {
    Blit(source, dest, Vector2::one(), Vector2::zero());
}

void Graphics::Blit(const Texture2D& source, RenderTexture& dest, Vector2 scale, Vector2 offset) {
    dest.Create();
    const int sw = source.width();
    const int sh = source.height();
    const int dw = dest.width();
    const int dh = dest.height();
    const Color32* src = source.GetPixels32().data();
    Color32* dst = dest.pixels().data();

    // The column lookups are the same for every row. The buffer is kept so that a blit per frame
    // allocates nothing once it has grown.
    thread_local std::vector<Tap> columns;
    columns.resize(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        columns[static_cast<size_t>(x)] =
            makeTap(offset.x + scale.x * ((x + 0.5) / dw), sw, source.wrapMode);

    for (int y = 0; y < dh; ++y) {
        const Tap row = makeTap(offset.y + scale.y * ((y + 0.5) / dh), sh, source.wrapMode);
        const Color32* lower = src + static_cast<size_t>(row.i0) * static_cast<size_t>(sw);
        const Color32* upper = src + static_cast<size_t>(row.i1) * static_cast<size_t>(sw);
        const uint64_t wy = row.w1;
        Color32* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dw);
        for (int x = 0; x < dw; ++x) {
            const Tap& col = columns[static_cast<size_t>(x)];
            const uint64_t bottom = lerpLanes(spread(lower[col.i0]), spread(lower[col.i1]), col.w1);
            const uint64_t top = lerpLanes(spread(upper[col.i0]), spread(upper[col.i1]), col.w1);
            out[x] = gather(lerpLanes(bottom, top, wy));
        }
    }
}

bool Graphics::CopyTexture(const Texture2D& source, RenderTexture& dest) {
    if (source.width() != dest.width() || source.height() != dest.height()) return false;
    dest.Create();
    const auto src = source.GetPixels32();
    std::copy(src.begin(), src.end(), dest.pixels().begin());
    return true;
}

bool Graphics::ReadPixels(const RenderTexture& source, Texture2D& dest) {
    if (!source.IsCreated() || source.width() != dest.width() || source.height() != dest.height())
        return false;
    return dest.SetPixels32(source.pixels());
}

}  // namespace Halvorn::engine
