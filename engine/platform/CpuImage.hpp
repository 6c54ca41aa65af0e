#pragma once
// A camera image in CPU memory, as the camera delivered it: rows from the image's first row (the
// top of the picture as the camera sees it), columns from the left. It converts into a caller's
// buffer; the first converted row is the first row of the input rectangle (after mirroring). The
// image holds platform resources until Dispose (or destruction): release it as soon as the
// conversion is done.

#include "engine/platform/CpuImageConversionParams.hpp"

#include <cstdint>
#include <span>

namespace Halvorn::engine {

class CpuImage {
  public:
    virtual ~CpuImage() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // False once disposed.
    virtual bool valid() const = 0;
    virtual void Dispose() = 0;

    // Bytes that Convert writes for these parameters; 0 when they are not valid for this image
    // (input rectangle not a non-empty part of the image, empty output, disposed image).
    int64_t GetConvertedDataSize(const CpuImageConversionParams& params) const;
    // Converts into the first GetConvertedDataSize bytes of destination. False, with nothing
    // written, when the parameters are not valid or the buffer is too small.
    bool Convert(const CpuImageConversionParams& params, std::span<uint8_t> destination) const;

    // The whole image at its own size, RGBA32, with the given transformation.
    CpuImageConversionParams WholeImageParams(
        CpuImageTransformation transformation = CpuImageTransformation::None) const;

  protected:
    // Called with parameters that were checked and a buffer of the right size.
    virtual void ConvertChecked(const CpuImageConversionParams& params,
                                std::span<uint8_t> destination) const = 0;
};

}  // namespace Halvorn::engine
