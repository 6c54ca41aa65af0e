/*
 * Validates a host image description and turns its planes into packed RGBA pixels. ToRgba does no
 * bounds checks of its own, so Check must first have returned an empty string for the same
 * description and the planes must stay readable until the conversion ends. Both read a pixel
 * stride of zero as the tight layout, 1 for planar and 2 for interleaved chroma, and these
 * defaults have to stay equal in the two methods.
 */
#include "bindings/CameraImageConversion.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace Halvorn::AR::Bindings {

namespace {

uint8_t clampByte(int v) {
    // Strong colours leave the byte range: y = 255 with v = 255 gives a red of 433, which a bare
    // cast would wrap to 177.
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Full-range BT.601, in 16.16 fixed point.
Halvorn::engine::Color32 yuvToRgba(int y, int u, int v) {
    // Chroma is centred on 128, so u = v = 128 leaves grey. For y = 128, u = 128, v = 228, e is
    // 100 and the result is r = 268, clamped to 255, g = 57 and b = 128.
    const int d = u - 128, e = v - 128;
    const int r = y + ((91881 * e) >> 16);
    const int g = y - ((22554 * d + 46802 * e) >> 16);
    const int b = y + ((116130 * d) >> 16);
    return Halvorn::engine::Color32{clampByte(r), clampByte(g), clampByte(b), 255};
}

// Whether a plane of `size` bytes holds `rows` rows of `rowBytes` at `rowStride`: every row but
// the last at full stride.
bool fits(size_t size, size_t rows, size_t rowStride, size_t rowBytes) {
    if (rowStride < rowBytes || rows == 0) return false;
    // Bounds the stride so that the product and sum on the next line cannot overflow size_t and
    // pass as a small number.
    if (rowStride > (SIZE_MAX - rowBytes) / rows) return false;
    // The last row needs no padding: 480 rows of 640 bytes at stride 704 need 479 * 704 + 640 =
    // 337856 bytes, not 337920.
    return (rows - 1) * rowStride + rowBytes <= size;
}

}  // namespace

std::string CameraImageConversion::Check(const halvorn_camera_image& image) {
    // Comes before the casts to size_t, where a negative side would become a huge one.
    if (image.width <= 0 || image.height <= 0 || image.width > MaxSide || image.height > MaxSide)
        return fmt::format("image size {} x {} is not 1..{} a side", image.width, image.height,
                           MaxSide);
    const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
    // Odd sides round up: a width of 5 has 3 chroma samples, the last serving column 4 alone.
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    auto plane = [&](int i, size_t rowBytes, size_t rows) -> std::string {
        if (image.planes[i] == nullptr) return fmt::format("plane {} is missing", i);
        if (image.row_stride[i] < rowBytes)
            return fmt::format("row stride {} of plane {} is less than its {} bytes a row",
                               image.row_stride[i], i, rowBytes);
        if (!fits(image.plane_size[i], rows, image.row_stride[i], rowBytes))
            return fmt::format("plane {} of {} bytes is too small for {} rows of stride {}", i,
                               image.plane_size[i], rows, image.row_stride[i]);
        return {};
    };
    switch (image.format) {
        case HALVORN_IMAGE_RGBA:
            return plane(0, w * 4, h);
        case HALVORN_IMAGE_I420: {
            for (int i = 1; i < 3; ++i) {
                const size_t ps = image.pixel_stride[i] == 0 ? 1 : image.pixel_stride[i];
                if (ps > 8) return fmt::format("pixel stride {} of plane {} is too large", ps, i);
                // The last sample needs only its own byte: 3 samples at pixel stride 2 take 5
                // bytes a row.
                if (std::string e = plane(i, (cw - 1) * ps + 1, ch); !e.empty()) return e;
            }
            return plane(0, w, h);
        }
        case HALVORN_IMAGE_NV12:
        case HALVORN_IMAGE_NV21: {
            const size_t ps = image.pixel_stride[1] == 0 ? 2 : image.pixel_stride[1];
            if (ps < 2 || ps > 8)
                return fmt::format("pixel stride {} of the chroma plane is not 2..8", ps);
            // U and V share this plane, so the last pair needs two bytes: 3 pairs at stride 2 take
            // 6 bytes.
            if (std::string e = plane(1, (cw - 1) * ps + 2, ch); !e.empty()) return e;
            return plane(0, w, h);
        }
        default:
            return fmt::format("unknown image format {}", image.format);
    }
}

void CameraImageConversion::ToRgba(const halvorn_camera_image& image,
                                   std::vector<Halvorn::engine::Color32>& out) {
    const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
    out.resize(w * h);
    // RGBA keeps the host's alpha, while the YUV formats below come out opaque.
    if (image.format == HALVORN_IMAGE_RGBA) {
        for (size_t y = 0; y < h; ++y) {
            const uint8_t* row = image.planes[0] + y * image.row_stride[0];
            for (size_t x = 0; x < w; ++x)
                out[y * w + x] = Halvorn::engine::Color32{row[4 * x], row[4 * x + 1],
                                                          row[4 * x + 2], row[4 * x + 3]};
        }
        return;
    }
    const bool planar = image.format == HALVORN_IMAGE_I420;
    // NV12 stores U before V and NV21 the reverse, so only the starting offsets differ and one
    // loop serves both.
    const uint8_t* uPlane =
        planar ? image.planes[1] : image.planes[1] + (image.format == HALVORN_IMAGE_NV21 ? 1 : 0);
    const uint8_t* vPlane =
        planar ? image.planes[2] : image.planes[1] + (image.format == HALVORN_IMAGE_NV21 ? 0 : 1);
    const size_t uRow = image.row_stride[1],
                 vRow = planar ? image.row_stride[2] : image.row_stride[1];
    const size_t uStep = planar ? (image.pixel_stride[1] == 0 ? 1 : image.pixel_stride[1])
                                : (image.pixel_stride[1] == 0 ? 2 : image.pixel_stride[1]);
    const size_t vStep = planar ? (image.pixel_stride[2] == 0 ? 1 : image.pixel_stride[2]) : uStep;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* yRow = image.planes[0] + y * image.row_stride[0];
        // Halving x and y gives each 2 x 2 block of pixels one chroma sample, without
        // interpolation.
        const uint8_t* uLine = uPlane + (y / 2) * uRow;
        const uint8_t* vLine = vPlane + (y / 2) * vRow;
        for (size_t x = 0; x < w; ++x)
            out[y * w + x] = yuvToRgba(yRow[x], uLine[(x / 2) * uStep], vLine[(x / 2) * vStep]);
    }
}

}  // namespace Halvorn::AR::Bindings
