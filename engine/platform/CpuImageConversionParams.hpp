#pragma once
// How to convert a CPU camera image: which part of it, to what size, into which pixel format, and
// whether to mirror it.

#include "engine/core/RectInt.hpp"
#include "engine/core/Texture2D.hpp"

#include <cstdint>

namespace Halvorn::engine {

// Flags; mirroring happens after the input rectangle has been scaled to the output size.
enum class CpuImageTransformation : uint32_t {
    None = 0,
    // The order of the columns is reversed (left and right swap).
    MirrorAcrossVerticalAxis = 1,
    // The order of the rows is reversed (top and bottom swap).
    MirrorAcrossHorizontalAxis = 2,
};

constexpr CpuImageTransformation operator|(CpuImageTransformation a, CpuImageTransformation b) {
    return static_cast<CpuImageTransformation>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasTransformation(CpuImageTransformation set, CpuImageTransformation flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

struct CpuImageConversionParams {
    // In image pixels, rows counted from the image's first row.
    RectInt inputRect;
    // The converted size; a size other than the input rectangle's samples the nearest pixels.
    int outputWidth = 0;
    int outputHeight = 0;
    // RGBA32: bytes R, G, B, A per pixel; ARGB32: A, R, G, B.
    TextureFormat outputFormat = TextureFormat::RGBA32;
    CpuImageTransformation transformation = CpuImageTransformation::None;
};

}  // namespace Halvorn::engine
