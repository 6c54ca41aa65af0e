#pragma once
// Camera images as the host hands them (RGBA, or the YUV 4:2:0 layouts I420, NV12 and NV21 with
// any row and pixel strides) into RGBA pixels, rows from the top. The description is checked
// first: a format, size or stride that does not fit, or planes too short for them, is refused with
// the reason and nothing is written.

#include <string>
#include <vector>

#include "bindings/halvorn_ar.h"
#include "engine/core/Color32.hpp"

namespace Halvorn::AR::Bindings {

class CameraImageConversion {
  public:
    // Images larger than this a side are refused.
    static constexpr int MaxSide = 8192;

    // Checks `image`; empty when it can be converted, else why not.
    static std::string Check(const halvorn_camera_image& image);
    // Converts a checked image; `out` becomes width * height pixels.
    static void ToRgba(const halvorn_camera_image& image,
                       std::vector<Halvorn::engine::Color32>& out);
};

}  // namespace Halvorn::AR::Bindings
