#pragma once
// The pose of a flat image in the camera's space from where its points appear in the picture:
// a perspective-n-point solution for a plane (IPPE), refined by Levenberg-Marquardt.
//
// The result follows the engine's tracked-image convention in the engine's camera space (x right,
// y up, z forward): the pose's position is the image's centre, its forward axis the image's top,
// its up axis the image's normal, towards the camera.

#include <vector>

#include <opencv2/core.hpp>

#include "engine/core/Pose.hpp"
#include "engine/core/Vector2.hpp"
#include "vision/CameraIntrinsics.hpp"

namespace vision {

class PatternPose {
  public:
    // imagePoints[i] shows patternPoints[i] (pixels of a width x height image, row 0 the top);
    // `size`: the image's physical size in metres. False when there are fewer than four points or
    // no pose in front of the camera fits.
    static bool Estimate(const std::vector<cv::Point2f>& patternPoints,
                         const std::vector<cv::Point2f>& imagePoints, int width, int height,
                         Halvorn::engine::Vector2 size, const CameraIntrinsics& camera,
                         Halvorn::engine::Pose& pose);
};

}  // namespace vision
