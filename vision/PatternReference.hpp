#pragma once
// What the detector recognises one reference image by: SIFT keypoints and descriptors of the
// image drawn at a few sizes and seen at a few tilts (a pattern far away or at an angle looks
// like these views more than like the flat full-size image), every keypoint located in the
// image's own pixels (row 0 the top) whatever view it came from.
//
// Built from the image's pixels alone, so the same image always gives the same reference;
// immutable once built and safe to share between threads.

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/core/Texture2D.hpp"

namespace vision {

class PatternReference {
  public:
    // The image's size in pixels.
    int width = 0;
    int height = 0;
    // Per keypoint: where it lies in the image, and its descriptor (one row of `descriptors`).
    std::vector<cv::Point2f> points;
    cv::Mat descriptors;  // CV_32F, points.size() x 128

    // Null when the image is empty or shows too little to be recognised by.
    static std::shared_ptr<const PatternReference> Build(const Halvorn::engine::Texture2D& texture);
    // The same from a grey picture (row 0 the top).
    static std::shared_ptr<const PatternReference> Build(const cv::Mat& grey);

    // The grey picture of a texture (row 0 the top of the image).
    static cv::Mat Grey(const Halvorn::engine::Texture2D& texture);

    // Keypoints below this make no reference.
    static constexpr int MinPoints = 20;
};

}  // namespace vision
