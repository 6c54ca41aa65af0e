#include "vision/PatternReference.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace vision {

namespace {

// The views: the image's long side in pixels, and how much it is foreshortened across (cos of
// the tilt) along x and along y.
struct View {
    int size;
    float squeezeX;
    float squeezeY;
};
constexpr View kViews[] = {
    {240, 1.0f, 1.0f},  {120, 1.0f, 1.0f},  {72, 1.0f, 1.0f},   {240, 0.72f, 1.0f},
    {240, 1.0f, 0.72f}, {240, 0.45f, 1.0f}, {240, 1.0f, 0.45f}, {120, 0.72f, 0.72f},
};
// The strongest keypoints kept per view.
constexpr int kPointsPerView = 400;

}  // namespace

cv::Mat PatternReference::Grey(const Halvorn::engine::Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    cv::Mat grey(h, w, CV_8U);
    const auto pixels = texture.GetPixels32();
    for (int y = 0; y < h; ++y) {
        // Texture rows count from the bottom.
        const Halvorn::engine::Color32* row =
            &pixels[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)];
        uint8_t* out = grey.ptr<uint8_t>(y);
        for (int x = 0; x < w; ++x)
            out[x] =
                static_cast<uint8_t>((row[x].r * 77 + row[x].g * 150 + row[x].b * 29 + 128) >> 8);
    }
    return grey;
}

std::shared_ptr<const PatternReference> PatternReference::Build(
    const Halvorn::engine::Texture2D& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    return Build(Grey(texture));
}

std::shared_ptr<const PatternReference> PatternReference::Build(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8U) return nullptr;
    auto out = std::make_shared<PatternReference>();
    out->width = grey.cols;
    out->height = grey.rows;
    const cv::Ptr<cv::SIFT> sift = cv::SIFT::create(kPointsPerView);
    std::vector<cv::Mat> descriptors;
    const float longSide = static_cast<float>(std::max(grey.cols, grey.rows));
    for (const View& view : kViews) {
        const float scale = static_cast<float>(view.size) / longSide;
        const float sx = scale * view.squeezeX, sy = scale * view.squeezeY;
        const int w = std::max(8, static_cast<int>(std::lround(grey.cols * sx)));
        const int h = std::max(8, static_cast<int>(std::lround(grey.rows * sy)));
        // A margin of black around the image, so keypoints at its border have their surroundings.
        const int margin = 16;
        cv::Mat small;
        cv::resize(grey, small, cv::Size(w, h), 0, 0, cv::INTER_AREA);
        cv::Mat padded;
        cv::copyMakeBorder(small, padded, margin, margin, margin, margin, cv::BORDER_CONSTANT,
                           cv::Scalar(0));
        std::vector<cv::KeyPoint> keypoints;
        sift->detect(padded, keypoints);
        // A fixed order whatever the detector's threads did.
        std::sort(keypoints.begin(), keypoints.end(),
                  [](const cv::KeyPoint& a, const cv::KeyPoint& b) {
                      if (a.response != b.response) return a.response > b.response;
                      if (a.pt.y != b.pt.y) return a.pt.y < b.pt.y;
                      if (a.pt.x != b.pt.x) return a.pt.x < b.pt.x;
                      return a.size < b.size;
                  });
        cv::Mat d;
        sift->compute(padded, keypoints, d);
        if (keypoints.empty()) continue;
        // Back into the image's own pixels (pixel centres at whole numbers in both).
        const float fx = static_cast<float>(grey.cols) / static_cast<float>(w);
        const float fy = static_cast<float>(grey.rows) / static_cast<float>(h);
        for (const cv::KeyPoint& k : keypoints)
            out->points.emplace_back((k.pt.x - margin + 0.5f) * fx - 0.5f,
                                     (k.pt.y - margin + 0.5f) * fy - 0.5f);
        descriptors.push_back(d);
    }
    if (static_cast<int>(out->points.size()) < MinPoints) return nullptr;
    cv::vconcat(descriptors, out->descriptors);
    return out;
}

}  // namespace vision
