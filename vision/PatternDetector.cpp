/*
 * Finds known reference images in a grey picture by matching SIFT features. The constructor stacks
 * the descriptors of the references into one matrix and builds a single search index over it, with
 * two parallel tables that lead from a row back to its entry and point. Detect looks up the
 * picture's descriptors there, groups the surviving matches by entry, fits a homography to each
 * group and turns it into a pose. Finds that are badly shaped, lack a pose or overlap a stronger
 * one are dropped, and the rest are returned in entry order.
 */
#include "vision/PatternDetector.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/flann/random.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "vision/PatternPose.hpp"

namespace vision {

namespace {

// Picture keypoints kept (the strongest).
constexpr int kPicturePoints = 5000;
// A match is kept when its squared distance is below this share of the nearest other candidate's.
constexpr float kRatio = 0.8f * 0.8f;
// Two reference points this close (in the reference image's pixels, per 480) are one place.
constexpr float kSamePlace = 10.0f;
// The best match and three more, so that the ratio test can pass over neighbours from the same
// place and still find a different one to compare with.
constexpr int kNeighbours = 4;

// The k-d trees are randomised through the C library's generator: building them takes this lock
// and a fixed seed.
std::mutex& treeLock() {
    static std::mutex lock;
    return lock;
}

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line from o
// to a the point b lies, and zero means the three are in line.
double cross(cv::Point2d o, cv::Point2d a, cv::Point2d b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The image's corners through the homography make a sound quadrilateral: convex, at least
// 16 pixels on every side, opposite sides within a factor of four of each other.
bool plausible(const cv::Matx33d& h, int width, int height, cv::Point2d corners[4]) {
    // The outer edges lie half a pixel beyond the outermost pixel centres: a 480-pixel width runs
    // from -0.5 to 479.5.
    const cv::Point2d in[4] = {
        {-0.5, -0.5}, {width - 0.5, -0.5}, {width - 0.5, height - 0.5}, {-0.5, height - 0.5}};
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d p = h * cv::Vec3d(in[i].x, in[i].y, 1.0);
        // A corner with w at or below zero would project through infinity, and dividing by it
        // would give a meaningless position. Written as a negation so that NaN is rejected too.
        if (!(p[2] > 1e-9)) return false;
        corners[i] = {p[0] / p[2], p[1] / p[2]};
    }
    double sign = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(corners[i], corners[(i + 1) % 4], corners[(i + 2) % 4]);
        // All four turns must go the same way. A dented or self-crossing outline changes sign, and
        // zero means three corners in line.
        if (c == 0.0 || (sign != 0.0 && (c > 0.0) != (sign > 0.0))) return false;
        sign = c;
    }
    double side[4];
    for (int i = 0; i < 4; ++i) {
        side[i] = cv::norm(corners[(i + 1) % 4] - corners[i]);
        if (side[i] < 16.0) return false;
    }
    for (int i = 0; i < 2; ++i) {
        // Compares side 0 with 2 and side 1 with 3. The sides are at least 16 pixels by now, so
        // the division cannot meet zero.
        const double ratio = side[i] / side[i + 2];
        if (ratio > 4.0 || ratio < 0.25) return false;
    }
    return true;
}

// Tests that the point is on the same side of all four edges, in either winding. This holds only
// for convex corners, which plausible has checked beforehand.
bool inside(const cv::Point2d corners[4], cv::Point2d p) {
    double sign = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(corners[i], corners[(i + 1) % 4], p);
        if (sign != 0.0 && (c > 0.0) != (sign > 0.0)) return false;
        sign = c;
    }
    return true;
}

}  // namespace

bool PatternDetector::Plausible(const cv::Matx33d& homography, int width, int height) {
    cv::Point2d corners[4];
    return plausible(homography, width, height, corners);
}

PatternDetector::PatternDetector(std::vector<Entry> entries) : entries_(std::move(entries)) {
    std::vector<cv::Mat> blocks;
    for (size_t e = 0; e < entries_.size(); ++e) {
        const PatternReference* ref = entries_[e].reference.get();
        // An entry without a usable reference adds no rows but keeps its index, so detections
        // still refer to the caller's list.
        if (!ref || ref->descriptors.empty()) continue;
        blocks.push_back(ref->descriptors);
        // Both tables must grow in the order the descriptors are stacked, one element per row.
        // With references of 300, none and 200 points, row 300 belongs to entry 2, point 0.
        rowEntry_.insert(rowEntry_.end(), ref->points.size(), static_cast<int>(e));
        rowPoint_.insert(rowPoint_.end(), ref->points.begin(), ref->points.end());
    }
    // Without descriptors there is no index, and Detect then returns an empty list.
    if (blocks.empty()) return;
    cv::vconcat(blocks, descriptors_);
    const std::lock_guard<std::mutex> lock(treeLock());
    // Seeding and building stay under one lock; otherwise another detector built at the same time
    // could draw from the shared generator in between, and the trees would differ from run to run.
    cvflann::seed_random(20240305u);
    index_ = std::make_unique<cv::flann::Index>(descriptors_, cv::flann::KDTreeIndexParams(4),
                                                cvflann::FLANN_DIST_L2);
}

PatternDetector::~PatternDetector() = default;

cv::Mat PatternDetector::Grey(const Halvorn::engine::Color32* pixels, int width, int height) {
    cv::Mat grey(height, width, CV_8U);
    for (int y = 0; y < height; ++y) {
        const Halvorn::engine::Color32* row =
            pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* out = grey.ptr<uint8_t>(y);
        // The weights add up to 256, so the shift by 8 divides by their sum, and the 128 rounds to
        // the nearest value. White gives (255 x 256 + 128) >> 8 = 255, which still fits a byte.
        for (int x = 0; x < width; ++x)
            out[x] =
                static_cast<uint8_t>((row[x].r * 77 + row[x].g * 150 + row[x].b * 29 + 128) >> 8);
    }
    return grey;
}

std::vector<PatternDetection> PatternDetector::Detect(const cv::Mat& grey,
                                                      const CameraIntrinsics& camera) const {
    std::vector<PatternDetection> found;
    if (!index_ || grey.empty() || grey.type() != CV_8U) return found;
    // Held until the return, so calls on the same detector run one after another.
    const std::lock_guard<std::mutex> lock(mutex_);

    const cv::Ptr<cv::SIFT> sift = cv::SIFT::create();
    std::vector<cv::KeyPoint> keypoints;
    sift->detect(grey, keypoints);
    // Position and size break ties in strength, so the cut below keeps the same points whatever
    // order the detector lists them in.
    std::sort(keypoints.begin(), keypoints.end(), [](const cv::KeyPoint& a, const cv::KeyPoint& b) {
        if (a.response != b.response) return a.response > b.response;
        if (a.pt.y != b.pt.y) return a.pt.y < b.pt.y;
        if (a.pt.x != b.pt.x) return a.pt.x < b.pt.x;
        return a.size < b.size;
    });
    if (keypoints.size() > static_cast<size_t>(kPicturePoints)) keypoints.resize(kPicturePoints);
    if (keypoints.size() < static_cast<size_t>(MinInliers)) return found;
    cv::Mat descriptors;
    sift->compute(grey, keypoints, descriptors);
    // Computing descriptors may drop keypoints. Row i has to describe keypoint i, because the
    // matches below read the picture position by row number.
    if (descriptors.rows != static_cast<int>(keypoints.size())) return found;

    cv::Mat indices(descriptors.rows, kNeighbours, CV_32S),
        dists(descriptors.rows, kNeighbours, CV_32F);
    // The distances come back squared, which is why kRatio is squared as well.
    index_->knnSearch(descriptors, indices, dists, kNeighbours, cv::flann::SearchParams(64));

    // Matches per entry.
    std::vector<std::vector<cv::Point2f>> refPts(entries_.size()), picPts(entries_.size());
    for (int i = 0; i < descriptors.rows; ++i) {
        const int best = indices.at<int>(i, 0);
        // The search is approximate and may fill fewer slots than asked for, so an index outside
        // the table means no neighbour.
        if (best < 0 || best >= static_cast<int>(rowEntry_.size())) continue;
        const int entry = rowEntry_[static_cast<size_t>(best)];
        const cv::Point2f at = rowPoint_[static_cast<size_t>(best)];
        const PatternReference& ref = *entries_[static_cast<size_t>(entry)].reference;
        // Scales with the reference: 10 pixels for one of 480, 20 for one of 960.
        const float same =
            kSamePlace * static_cast<float>(std::max(ref.width, ref.height)) / 480.0f;
        bool keep = true;
        // Looks for the nearest neighbour that is a different place and compares the best match
        // with that one alone. With a best of 100 and a distinct neighbour at 200, 100 < 128 keeps
        // the match; at 150 the limit is 96 and it goes. If the neighbours all lie in the same
        // place, the match stays.
        for (int k = 1; k < kNeighbours; ++k) {
            const int other = indices.at<int>(i, k);
            if (other < 0 || other >= static_cast<int>(rowEntry_.size())) continue;
            const bool distinct = rowEntry_[static_cast<size_t>(other)] != entry ||
                                  cv::norm(rowPoint_[static_cast<size_t>(other)] - at) > same;
            if (!distinct) continue;
            keep = dists.at<float>(i, 0) < kRatio * dists.at<float>(i, k);
            break;
        }
        if (!keep) continue;
        refPts[static_cast<size_t>(entry)].push_back(at);
        picPts[static_cast<size_t>(entry)].push_back(keypoints[static_cast<size_t>(i)].pt);
    }

    struct Candidate {
        PatternDetection detection;
        cv::Point2d corners[4];
        cv::Point2d centre;
    };
    std::vector<Candidate> candidates;
    for (size_t e = 0; e < entries_.size(); ++e) {
        if (refPts[e].size() < static_cast<size_t>(MinInliers)) continue;
        const Entry& entry = entries_[e];
        std::vector<uint8_t> mask;
        cv::Mat h;
        try {
            // RANSAC accepts matches that land within 3 picture pixels of where the homography
            // puts them; the mask marks those.
            h = cv::findHomography(refPts[e], picPts[e], cv::RANSAC, 3.0, mask, 2000, 0.995);
        } catch (const cv::Exception&) {
            continue;
        }
        if (h.empty()) continue;
        Candidate c;
        for (size_t i = 0; i < mask.size(); ++i)
            if (mask[i]) {
                c.detection.patternPoints.push_back(refPts[e][i]);
                c.detection.imagePoints.push_back(picPts[e][i]);
            }
        if (c.detection.patternPoints.size() < static_cast<size_t>(MinInliers)) continue;
        // Refit on the inliers alone.
        cv::Mat refit = cv::findHomography(c.detection.patternPoints, c.detection.imagePoints, 0);
        // If the refit gives nothing, the RANSAC result stands.
        if (!refit.empty()) h = refit;
        c.detection.homography = cv::Matx33d(h);
        // Also fills the candidate's corners, which the centre and the overlap test below need.
        if (!plausible(c.detection.homography, entry.reference->width, entry.reference->height,
                       c.corners))
            continue;
        if (!PatternPose::Estimate(c.detection.patternPoints, c.detection.imagePoints,
                                   entry.reference->width, entry.reference->height, entry.size,
                                   camera, c.detection.pose))
            continue;
        c.detection.entry = static_cast<int>(e);
        c.centre = (c.corners[0] + c.corners[1] + c.corners[2] + c.corners[3]) * 0.25;
        candidates.push_back(std::move(c));
    }
    // Stronger finds first; a weaker one whose centre falls in a stronger one's place goes.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         // The number of agreeing matches is the measure of strength. The sort is
                         // stable, so equal candidates stay in entry order and the outcome is
                         // repeatable.
                         return a.detection.patternPoints.size() > b.detection.patternPoints.size();
                     });
    // Points into candidates, which must not grow or be reordered from here on.
    std::vector<const Candidate*> kept;
    for (const Candidate& c : candidates) {
        // Checked both ways, since a small find can lie inside a large one away from its centre.
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const Candidate* k) {
            return inside(k->corners, c.centre) || inside(c.corners, k->centre);
        });
        if (!overlaps) kept.push_back(&c);
    }
    for (const Candidate* k : kept) found.push_back(k->detection);
    // Back from order of strength to entry order, which callers can rely on when they compare
    // results by position.
    std::sort(found.begin(), found.end(), [](const PatternDetection& a, const PatternDetection& b) {
        return a.entry < b.entry;
    });
    return found;
}

}  // namespace vision
