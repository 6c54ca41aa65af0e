#pragma once
// Follows one found image from picture to picture with pyramidal Lucas-Kanade optical flow:
// corners inside the image's quadrilateral are picked in the picture it was found in, followed
// into each next picture (kept only when following them back lands where they started), and a
// homography by RANSAC over them gives the image's new place and pose. When fewer than half the
// points picked are left, new ones are picked in the image's current place. Lost when too few
// points survive, when most of them disagree with their homography, or when it makes no sound
// quadrilateral.

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/core/Pose.hpp"
#include "engine/core/Vector2.hpp"
#include "vision/CameraIntrinsics.hpp"
#include "vision/PatternDetection.hpp"

namespace vision {

class PatternFlow {
  public:
    // A detection made in `picture` of an image of width x height pixels.
    PatternFlow(const PatternDetection& detection, std::shared_ptr<const cv::Mat> picture,
                int width, int height);

    // Into the next picture; false once lost (and from then on).
    bool Follow(std::shared_ptr<const cv::Mat> picture, const CameraIntrinsics& camera,
                Halvorn::engine::Vector2 size, Halvorn::engine::Pose& pose);
    bool lost() const { return lost_; }

    // Points a homography needs.
    static constexpr int MinPoints = 8;

  private:
    // Corners inside the image's quadrilateral in the current picture.
    void seed(const cv::Matx33d& homography);

    std::shared_ptr<const cv::Mat> picture_;
    size_t seeded_ = 0;
    int width_, height_;
    std::vector<cv::Point2f> patternPoints_;
    std::vector<cv::Point2f> imagePoints_;
    bool lost_ = false;
};

}  // namespace vision
