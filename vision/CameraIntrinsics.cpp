/*
 * Derives pinhole intrinsics from a vertical field of view: half the height over the tangent of
 * half the angle gives the focal length, used for both axes.
 */
#include "vision/CameraIntrinsics.hpp"

#include <cmath>

namespace vision {

CameraIntrinsics CameraIntrinsics::FromVerticalFov(double fieldOfViewDegrees, int width,
                                                   int height) {
    CameraIntrinsics k;
    const double half = fieldOfViewDegrees * 0.5 * 3.14159265358979323846 / 180.0;
    k.fy = 0.5 * static_cast<double>(height) / std::tan(half);
    k.fx = k.fy;
    // Pixel centres lie at whole coordinates, so 480 columns run from 0 to 479 and their middle is
    // 239.5.
    k.cx = 0.5 * static_cast<double>(width) - 0.5;
    k.cy = 0.5 * static_cast<double>(height) - 0.5;
    return k;
}

}  // namespace vision
