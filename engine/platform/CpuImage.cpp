/*
 * Checks conversion requests before they reach a backend's ConvertChecked. GetConvertedDataSize is
 * the single validity test, with 0 meaning refused, and Convert relies on it for both the check
 * and the buffer length.
 */
#include "engine/platform/CpuImage.hpp"

#include <limits>

namespace Halvorn::engine {

namespace {
constexpr int64_t kBytesPerPixel = 4;
}

int64_t CpuImage::GetConvertedDataSize(const CpuImageConversionParams& params) const {
    if (!valid() || !params.inputRect.NonEmptyInside(width(), height())) return 0;
    if (params.outputWidth <= 0 || params.outputHeight <= 0) return 0;
    if (params.outputFormat != TextureFormat::RGBA32 &&
        params.outputFormat != TextureFormat::ARGB32)
        return 0;
    // Widened to 64 bits before multiplying: 30000 by 20000 pixels need 2,400,000,000 bytes, which
    // would not fit an int and is refused below.
    const int64_t size = int64_t{params.outputWidth} * params.outputHeight * kBytesPerPixel;
    // Conversions must fit an addressable buffer.
    if (size > std::numeric_limits<int32_t>::max()) return 0;
    return size;
}

bool CpuImage::Convert(const CpuImageConversionParams& params,
                       std::span<uint8_t> destination) const {
    const int64_t size = GetConvertedDataSize(params);
    if (size == 0 || destination.size() < static_cast<size_t>(size)) return false;
    // The span is cut to the exact size, so a larger buffer's tail is not handed to the backend.
    ConvertChecked(params, destination.first(static_cast<size_t>(size)));
    return true;
}

CpuImageConversionParams CpuImage::WholeImageParams(CpuImageTransformation transformation) const {
    CpuImageConversionParams p;
    p.inputRect = RectInt(0, 0, width(), height());
    p.outputWidth = width();
    p.outputHeight = height();
    p.outputFormat = TextureFormat::RGBA32;
    p.transformation = transformation;
    return p;
}

}  // namespace Halvorn::engine
