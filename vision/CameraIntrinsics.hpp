#pragma once
// A pinhole camera's intrinsics in pixels: focal lengths and the principal point, with pixel
// centres at whole coordinates and row 0 the top of the picture.

namespace vision {

struct CameraIntrinsics {
    double fx = 1.0, fy = 1.0;
    double cx = 0.0, cy = 0.0;

    // Square pixels, the principal point in the middle, from the vertical field of view.
    static CameraIntrinsics FromVerticalFov(double fieldOfViewDegrees, int width, int height);
};

}  // namespace vision
