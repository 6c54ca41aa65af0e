#pragma once
// What the camera-frame notification carries.

#include <cstdint>

namespace Halvorn::engine {

struct ARCameraFrameEventArgs {
    // When the frame was captured, in nanoseconds of the platform's clock.
    int64_t timestampNs = 0;
};

}  // namespace Halvorn::engine
