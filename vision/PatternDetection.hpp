#pragma once
// One reference image found in a picture.

#include <vector>

#include <opencv2/core.hpp>

#include "engine/core/Pose.hpp"

namespace vision {

struct PatternDetection {
    // Into the detector's entries.
    int entry = -1;
    // From the image's pixels to the picture's.
    cv::Matx33d homography = cv::Matx33d::eye();
    // The matches that agree with the homography: where in the image, where in the picture.
    std::vector<cv::Point2f> patternPoints;
    std::vector<cv::Point2f> imagePoints;
    // In the camera's space (engine axes), the tracked-image convention.
    Halvorn::engine::Pose pose = Halvorn::engine::Pose::identity();
};

}  // namespace vision
