/*
 * Keeps a found image placed between detections by tracking point pairs: patternPoints_[i] is a
 * spot in the image's own pixels and imagePoints_[i] is where picture_ shows it. The constructor
 * seeds the pairs through the detection's homography and falls back on the detection's own pairs.
 * Follow moves them into the next picture, drops those that disagree and gets the pose from
 * PatternPose. After it returns true, both lists have equal length and belong to picture_. Once
 * lost_ is set, Follow does not clear it.
 */
#include "vision/PatternFlow.hpp"

#include <algorithm>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "vision/PatternDetector.hpp"
#include "vision/PatternPose.hpp"

namespace vision {

namespace {
constexpr int kMaxCorners = 80;
// Following a point back must land this close (pixels) to where it started.
constexpr float kRoundTrip = 1.0f;
}  // namespace

PatternFlow::PatternFlow(const PatternDetection& detection, std::shared_ptr<const cv::Mat> picture,
                         int width, int height)
    : picture_(std::move(picture)), width_(width), height_(height) {
    seed(detection.homography);
    if (imagePoints_.size() < static_cast<size_t>(MinPoints)) {
        patternPoints_ = detection.patternPoints;
        imagePoints_ = detection.imagePoints;
    }
    lost_ = imagePoints_.size() < static_cast<size_t>(MinPoints);
}

void PatternFlow::seed(const cv::Matx33d& h) {
    if (!picture_ || picture_->empty()) return;
    // Corners inside the image's quadrilateral, a little in from its edges.
    std::vector<cv::Point> quad;
    // For an image 500 pixels wide the corners lie between x = 20 and x = 480, off the border with
    // the background.
    const double m = 0.04;
    const cv::Point2d in[4] = {{width_ * m, height_ * m},
                               {width_ * (1 - m), height_ * m},
                               {width_ * (1 - m), height_ * (1 - m)},
                               {width_ * m, height_ * (1 - m)}};
    for (const cv::Point2d& p : in) {
        const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1.0);
        quad.emplace_back(cvRound(q[0] / q[2]), cvRound(q[1] / q[2]));
    }
    cv::Mat mask = cv::Mat::zeros(picture_->size(), CV_8U);
    cv::fillConvexPoly(mask, quad, cv::Scalar(255));
    std::vector<cv::Point2f> corners;
    cv::goodFeaturesToTrack(*picture_, corners, kMaxCorners, 0.01, 3.0, mask, 5);
    // Returning before the lists are cleared leaves the old pairs and seeded_ in place, so Follow
    // can go on with them and try again on a later picture.
    if (corners.size() < static_cast<size_t>(MinPoints)) return;
    patternPoints_.clear();
    imagePoints_.clear();
    // The homography leads from the image to the picture, so corners found in the picture need its
    // inverse, then the division by the third coordinate.
    const cv::Matx33d inverse = h.inv();
    for (const cv::Point2f& c : corners) {
        const cv::Vec3d p = inverse * cv::Vec3d(c.x, c.y, 1.0);
        patternPoints_.emplace_back(static_cast<float>(p[0] / p[2]),
                                    static_cast<float>(p[1] / p[2]));
        imagePoints_.push_back(c);
    }
    seeded_ = imagePoints_.size();
}

bool PatternFlow::Follow(std::shared_ptr<const cv::Mat> picture, const CameraIntrinsics& camera,
                         Halvorn::engine::Vector2 size, Halvorn::engine::Pose& pose) {
    // Optical flow needs both pictures to be the same size, so a change of resolution ends the
    // track.
    if (lost_ || !picture || picture->empty() || !picture_ || picture->size() != picture_->size()) {
        lost_ = true;
        return false;
    }
    std::vector<cv::Point2f> next, back;
    std::vector<uint8_t> status, statusBack;
    std::vector<float> error;
    const cv::Size window(21, 21);
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, 0.01);
    cv::calcOpticalFlowPyrLK(*picture_, *picture, imagePoints_, next, status, error, window, 3,
                             stop);
    cv::calcOpticalFlowPyrLK(*picture, *picture_, next, back, statusBack, error, window, 4, stop);
    std::vector<cv::Point2f> pattern, seen;
    for (size_t i = 0; i < imagePoints_.size(); ++i) {
        if (!status[i] || !statusBack[i]) continue;
        if (cv::norm(back[i] - imagePoints_[i]) > kRoundTrip) continue;
        if (next[i].x < 0 || next[i].y < 0 || next[i].x > picture->cols - 1 ||
            next[i].y > picture->rows - 1)
            continue;
        pattern.push_back(patternPoints_[i]);
        seen.push_back(next[i]);
    }
    picture_ = std::move(picture);
    if (pattern.size() < static_cast<size_t>(MinPoints)) {
        lost_ = true;
        return false;
    }
    std::vector<uint8_t> mask;
    cv::Mat h;
    try {
        h = cv::findHomography(pattern, seen, cv::RANSAC, 2.0, mask, 500, 0.995);
    } catch (const cv::Exception&) {
        h = cv::Mat();
    }
    const size_t followed = pattern.size();
    size_t agreeing = 0;
    for (uint8_t m : mask) agreeing += m ? 1 : 0;
    // At least 60% of the followed points must agree: of 20, 12 pass (120 < 120 is false) and 11
    // do not.
    if (h.empty() || agreeing * 10 < followed * 6 ||
        !PatternDetector::Plausible(cv::Matx33d(h), width_, height_)) {
        lost_ = true;
        return false;
    }
    patternPoints_.clear();
    imagePoints_.clear();
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) {
            patternPoints_.push_back(pattern[i]);
            imagePoints_.push_back(seen[i]);
        }
    if (patternPoints_.size() < static_cast<size_t>(MinPoints) ||
        !PatternPose::Estimate(patternPoints_, imagePoints_, width_, height_, size, camera, pose)) {
        lost_ = true;
        return false;
    }
    // Fewer than half the seeded points are left: of 80, 39 bring a new seed and 40 do not.
    // picture_ is already the new picture here, which is the one h leads into.
    if (imagePoints_.size() * 2 < seeded_) seed(cv::Matx33d(h));
    return true;
}

}  // namespace vision
