#pragma once
// Finds reference images in a grey picture: SIFT keypoints of the picture matched to every
// reference's (nearest neighbours in a k-d tree forest, kept when clearly nearer than the best
// match of any other reference or place), a homography per reference by RANSAC over its matches,
// sanity checks on the quadrilateral it makes (convex, not too small, not wildly sheared), and the
// pose from the homography's inliers, the camera's intrinsics and the entry's physical size. An
// entry is found at most once per picture; where two entries claim the same place, the one with
// more inliers keeps it.
//
// Built once per set of entries (the search tree is made then, from a fixed seed, so the same
// entries always give the same answers). Detect may be called from one thread at a time.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/flann.hpp>

#include "engine/core/Color32.hpp"
#include "engine/core/Vector2.hpp"
#include "vision/CameraIntrinsics.hpp"
#include "vision/PatternDetection.hpp"
#include "vision/PatternReference.hpp"

namespace vision {

class PatternDetector {
  public:
    struct Entry {
        std::string guid;
        std::string name;
        // Physical size, metres.
        Halvorn::engine::Vector2 size;
        std::shared_ptr<const PatternReference> reference;
    };

    explicit PatternDetector(std::vector<Entry> entries);
    ~PatternDetector();
    PatternDetector(const PatternDetector&) = delete;
    PatternDetector& operator=(const PatternDetector&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }

    std::vector<PatternDetection> Detect(const cv::Mat& grey, const CameraIntrinsics& camera) const;

    // The grey picture of RGBA pixels (width * height, first row the top).
    static cv::Mat Grey(const Halvorn::engine::Color32* pixels, int width, int height);

    // Whether the image's corners through `homography` make a sound quadrilateral in the picture:
    // convex, at least 16 pixels on every side, opposite sides within a factor of four.
    static bool Plausible(const cv::Matx33d& homography, int width, int height);

    // Inliers a homography needs to count as a find.
    static constexpr int MinInliers = 12;

  private:
    std::vector<Entry> entries_;
    // Per row of the stacked descriptors: its entry and its point in that entry's image.
    std::vector<int> rowEntry_;
    std::vector<cv::Point2f> rowPoint_;
    cv::Mat descriptors_;
    std::unique_ptr<cv::flann::Index> index_;
    mutable std::mutex mutex_;
};

}  // namespace vision
