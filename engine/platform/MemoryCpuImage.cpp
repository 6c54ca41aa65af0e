/*
 * Checks once, on construction, that the pixels match the size, then converts a rectangle of them
 * into RGBA or ARGB bytes with nearest-style sampling and optional mirroring. An image whose
 * pixels do not fit holds none and is not valid.
 */
#include "engine/platform/MemoryCpuImage.hpp"

#include <cstring>

namespace Halvorn::engine {

static_assert(sizeof(Color32) == 4, "rows are copied as RGBA bytes");

MemoryCpuImage::MemoryCpuImage(int width, int height,
                               std::shared_ptr<const std::vector<Color32>> pixels)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), pixels_(std::move(pixels)) {
    if (pixels_ && pixels_->size() != static_cast<size_t>(width_) * static_cast<size_t>(height_))
        pixels_.reset();
    // Needed besides the size check: an empty vector matches a zero size.
    if (width_ == 0 || height_ == 0) pixels_.reset();
}

void MemoryCpuImage::ConvertChecked(const CpuImageConversionParams& p,
                                    std::span<uint8_t> destination) const {
    // The pixels must still be present here; after Dispose there are none to read.
    const std::vector<Color32>& src = *pixels_;
    const RectInt& in = p.inputRect;
    const bool mirrorColumns =
        HasTransformation(p.transformation, CpuImageTransformation::MirrorAcrossVerticalAxis);
    const bool mirrorRows =
        HasTransformation(p.transformation, CpuImageTransformation::MirrorAcrossHorizontalAxis);
    const bool sameSize = p.outputWidth == in.width && p.outputHeight == in.height;
    const bool argb = p.outputFormat == TextureFormat::ARGB32;

    uint8_t* out = destination.data();
    for (int oy = 0; oy < p.outputHeight; ++oy) {
        const int ry = mirrorRows ? p.outputHeight - 1 - oy : oy;
        // Scales down by integer division: from 480 rows to 240, output row 1 reads input row 2.
        // The 64-bit product cannot overflow, and the result stays below in.height.
        const int sy = in.y + static_cast<int>(int64_t{ry} * in.height / p.outputHeight);
        const Color32* row = src.data() + static_cast<size_t>(sy) * static_cast<size_t>(width_);
        // Whole rows can be copied when neither scale, column order nor byte order changes;
        // mirrored rows still qualify, since sy already accounts for them.
        if (sameSize && !mirrorColumns && !argb) {
            std::memcpy(out, row + in.x, static_cast<size_t>(in.width) * 4);
            out += static_cast<size_t>(in.width) * 4;
            continue;
        }
        for (int ox = 0; ox < p.outputWidth; ++ox) {
            // Mirroring happens before scaling: from 4 columns to 2, output column 0 takes rx 1
            // and reads input column 2.
            const int rx = mirrorColumns ? p.outputWidth - 1 - ox : ox;
            const int sx = in.x + static_cast<int>(int64_t{rx} * in.width / p.outputWidth);
            const Color32 c = row[sx];
            if (argb) {
                out[0] = c.a;
                out[1] = c.r;
                out[2] = c.g;
                out[3] = c.b;
            } else {
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
                out[3] = c.a;
            }
            out += 4;
        }
    }
}

}  // namespace Halvorn::engine
